#pragma once
// The text of an editor's document as a file keeps it.

#include <QString>

// The text with its line feeds turned into lineEnd.
QString WithLineEnds(QString text, const QString& lineEnd);

// The document's raw text as QTextDocument::toPlainText gives it: line and
// paragraph separators and frame marks become line feeds, no-break spaces
// spaces.
QString PlainText(QString raw);
