#pragma once
// The progress chain over a fixture's first lines, as a run chains them one
// line at a time: for marks a test writes itself.
#include <QByteArray>
#include <QStringList>

#include "ImportProgress.h"

inline QByteArray chainOfLines(const QStringList &lines, int count)
{
    QByteArray chain = chainSeed();
    for (int i = 0; i < count && i < lines.size(); ++i)
        chain = chainHash(chain, lines.at(i));
    return chain;
}
