#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/domain/playback_info.h"

namespace domain {

// The language keys of the subtitle and audio language settings ("zh",
// "zh_TW", "en", "ja", "ko"; case-sensitive) and the stream language codes
// each one accepts, in the order they are tried.
const QMap<QString, QStringList>& languageCodes();
// The same keys and the words looked for inside a stream's language, display
// language and display title.
const QMap<QString, QStringList>& languageKeywords();

// Whether a stream is in a language: its language (lower-cased) equals a code
// or begins with the code and "-" or "_", or its display language equals a
// code; else its language, display language or display title contains a
// keyword. Codes and keywords are compared lower-cased; a missing list takes
// part in nothing. The display title is searched for keywords only.
bool matchesLanguage(const MediaStream& stream, const QStringList* codes,
                     const QStringList* keywords);

// The subtitle stream a version starts with, for the setting
// "subtitle_language": the server's stream index of the chosen stream, or -1
// for none. "none" and an empty list give -1; "auto" the first stream flagged
// default, else the first stream; a language key the first stream in list
// order that matches it (-1 when none does, or when neither table knows the
// key).
int resolveDefaultSubtitle(const QList<MediaStream>& streams, const QString& subtitleLanguage);

}  // namespace domain
