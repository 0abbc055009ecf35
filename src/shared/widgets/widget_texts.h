#pragma once

#include <QString>

class AppLocalizations;

// The message catalogue of a locale ("en", "ja", "ko", "zh", "zh_TW"), made
// once per locale and kept for the process, for texts the widgets' C++ puts
// together (toasts, the unknown type name).
const AppLocalizations& widgetTexts(const QString& localeName);
