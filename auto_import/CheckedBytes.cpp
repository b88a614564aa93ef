/*
 * Digests a stream piece by piece, then serves reads from a file checked against those digests.
 * PieceDigests takes the whole stream before result() supplies CheckedBytes. There readData()
 * copies from the one piece load() last verified, and a mismatch blocks all further loads.
 */
#include "CheckedBytes.h"

#include <cstring>

void PieceDigests::add(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype taken = qsizetype(qMin<qint64>(bytes.size(), PieceBytes - m_inPiece));
        m_hash.addData(bytes.first(taken));
        m_inPiece += taken;
        bytes = bytes.sliced(taken);
        if (m_inPiece == PieceBytes)
            endPiece();
    }
}

QByteArray PieceDigests::result()
{
    // Closes a shorter last piece; empty input, or input ending on a piece boundary, adds nothing.
    if (m_inPiece > 0)
        endPiece();
    return m_digests;
}

void PieceDigests::endPiece()
{
    m_digests += m_hash.result();
    m_hash.reset();
    m_inPiece = 0;
}

qint64 CheckedBytes::readData(char *data, qint64 maxSize)
{
    const qint64 start = pos();
    qint64 given = 0;
    while (given < maxSize && start + given < m_size) {
        const qint64 at = start + given;
        const qint64 index = at / PieceBytes;
        // Bytes already copied are returned first; a read starting in the failed piece gives -1.
        if (index != m_index && !load(index))
            return given > 0 ? given : -1;
        const qint64 offset = at - index * PieceBytes;
        // A 1000-byte read at 65000 takes 536 bytes here, then 464 from the next piece.
        const qint64 count = qMin(maxSize - given, qint64(m_piece.size()) - offset);
        memcpy(data + given, m_piece.constData() + offset, size_t(count));
        given += count;
    }
    return given;
}

bool CheckedBytes::load(qint64 index)
{
    // Cleared before m_piece is overwritten, so a failed load never passes for a held piece.
    m_index = -1;
    if (m_changed)
        return false;
    const qint64 start = index * PieceBytes;
    m_piece.resize(qsizetype(qMin(PieceBytes, m_size - start)));
    if (!m_file.seek(start)) {
        setErrorString(m_file.errorString());
        return false;
    }
    const qint64 got = m_file.read(m_piece.data(), m_piece.size());
    if (got < 0) {
        setErrorString(m_file.errorString());
        return false;
    }
    const qsizetype digestBytes = QCryptographicHash::hashLength(PieceDigest);
    const QByteArrayView expected = QByteArrayView(m_digests).sliced(index * digestBytes, digestBytes);
    if (got < m_piece.size() || QCryptographicHash::hash(m_piece, PieceDigest) != expected) {
        m_changed = true;
        return false;
    }
    m_index = index;
    return true;
}
