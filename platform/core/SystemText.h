#pragma once
// Messages that carry a system's own text, which is often English: the
// Chinese words for what went wrong come first, the system's text after them,
// kept whole for whoever has to look the failure up.
#include <QString>

// The words for an errno value ("檔案不存在" for ENOENT); "系統錯誤" for a
// value without words of its own.
QString errnoWords(int errnoValue);

// The system's own description of an errno value ("No such file or
// directory"), for every message that gives it.
QString systemErrorText(int errnoValue);

// "<words>：<system text>", or the words alone when the system said nothing.
QString withSystemText(const QString &words, const QString &systemText);

// errnoWords, then the path and the system's description of the value:
// "檔案不存在：/opt/suite/Tambrec: No such file or directory".
QString fileErrorText(const QString &path, int errnoValue);
