#include "FolderFiles.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include "TextFile.h"

bool isTemporaryCopyName(const QString &name)
{
    // Only copies of input files ("*.txt", whatever the letter case) are
    // written into the folders this is used on.
    const QString copied = TextFile::temporaryNameTarget(name);
    return copied.size() > 4 && copied.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

void removeTemporaryCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!isTemporaryCopyName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info;
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}
