#pragma once
// A file's bytes known piece by piece: the digest of each piece as a first
// pass read it, and a device that gives those bytes again only while they
// are still what the digests say. What the file held is known without being
// held.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

// The size of the pieces a file is read and compared in, and their digest.
inline constexpr qint64 PieceBytes = 64 * 1024;
inline constexpr auto PieceDigest = QCryptographicHash::Sha1;

// The digest of each PieceBytes of a file's bytes (the last piece may be
// shorter), the bytes given in pieces of any size: what the file held is known
// piece by piece without being held.
class PieceDigests
{
public:
    void add(QByteArrayView bytes);
    // Once every byte is added: the pieces' digests one after another.
    QByteArray result();

private:
    void endPiece();

    QCryptographicHash m_hash{PieceDigest};
    qint64 m_inPiece = 0;
    QByteArray m_digests;
};

// The first `size` bytes of an open file as a first pass found them
// (PieceDigests): each piece is read whole and compared with its digest
// before any byte of it is given, so no reader of it ever sees bytes of
// another version. A piece that differs, or a file cut short, fails the read
// with changed() true. Holds one piece.
class CheckedBytes : public QIODevice
{
public:
    CheckedBytes(QFile &file, qint64 size, const QByteArray &digests) : m_file(file), m_size(size), m_digests(digests)
    { }

    bool changed() const { return m_changed; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool load(qint64 index);

    QFile &m_file;
    const qint64 m_size;
    const QByteArray m_digests;
    QByteArray m_piece;
    qint64 m_index = -1; // of the piece held
    bool m_changed = false;
};
