#pragma once

#include <QList>
#include <QString>

#include "core/api/models/media_item_people.h"
#include "core/domain/media_item.h"
#include "core/foundation/date_time.h"

class AppLocalizations;

// The rules of the person page that decide what it shows; the page binds.
namespace person_rules {

// The biography: the overview when not empty, else the first biography,
// else none (no section).
QString biographyText(const api::PersonDetail& person);

// The age row: none without an age; a living person "<n> years old"; one
// with a date of death "<birth year> - <death year> · <n> years old".
QString ageText(const api::PersonDetail& person, const ZirvDateTime& now,
                const AppLocalizations& texts);

// The filmography by production year, newest first, items without a year
// (or with one below 1) last; inside a year the reply's order.
struct YearGroup {
    int year = 0;
    QList<domain::MediaItem> items;
    bool operator==(const YearGroup&) const = default;
};
QList<YearGroup> groupByYear(const QList<domain::MediaItem>& items);
// The year, or "Unknown year" below 1.
QString yearLabel(int year, const AppLocalizations& texts);

// The sizes of the page on a phone or a wider window; `tv` is the TV scale
// (1.25 in TV mode, else 1) and `desktop` the desktop scale factor.
struct Metrics {
    double portraitWidth = 0;  // the portrait is 1.5 times as high
    double headerHeight = 0;
    double headerInset = 0;
    double portraitGap = 0;
    double infoIconSize = 0;
    double cardWidth = 0;
    double rowHeight = 0;
    double rowInset = 0;
    double sideInset = 0;  // the biography's and headings' side inset
    bool operator==(const Metrics&) const = default;
};
Metrics metricsFor(bool phone, double tv, double desktop);

}  // namespace person_rules
