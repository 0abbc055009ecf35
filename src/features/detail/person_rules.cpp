/*
 * Turns a person's record and filmography into the biography, the age row, year groups, year
 * labels and page sizes. The functions keep no state and work from their arguments alone. Grouping
 * and labelling share one rule: a year below 1 means the year is unknown.
 */
#include "features/detail/person_rules.h"

#include <QMap>
#include <algorithm>

#include "core/utils/app_localizations.h"

namespace person_rules {

QString biographyText(const api::PersonDetail& person) {
    if (person.overview && !person.overview->isEmpty())
        return *person.overview;
    if (person.biographies && !person.biographies->isEmpty())
        return person.biographies->first();
    return {};
}

QString ageText(const api::PersonDetail& person, const ZirvDateTime& now,
                const AppLocalizations& texts) {
    const std::optional<int> age = person.age(now);
    if (!age)
        return {};
    const QString years = texts.personYearsOld(*age);
    if (!person.endDate)
        return years;
    const QString born = person.premiereDate
                             ? QString::number(person.premiereDate->toQDateTime().date().year())
                             : QString();
    const QString died = QString::number(person.endDate->toQDateTime().date().year());
    return born + QStringLiteral(" - ") + died + QStringLiteral(" · ") + years;
}

QList<YearGroup> groupByYear(const QList<domain::MediaItem>& items) {
    QList<YearGroup> groups;
    for (const domain::MediaItem& item : items) {
        // A missing year and a negative one both become 0, so such items share one group, which
        // yearLabel names as unknown.
        const int year = std::max(0, int(item.productionYear.value_or(0)));
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [year](const YearGroup& g) { return g.year == year; });
        if (found == groups.end()) {
            groups.append(YearGroup{year, {}});
            // The append may move the list's storage and leave the old iterator invalid, so it is
            // taken again from the end.
            found = groups.end() - 1;
        }
        found->items.append(item);
    }
    // Years 2021, 0 and 2023 come out as 2023, 2021, 0: the group of unknown years falls to the
    // end by its value alone.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const YearGroup& a, const YearGroup& b) { return a.year > b.year; });
    return groups;
}

QString yearLabel(int year, const AppLocalizations& texts) {
    return year < 1 ? texts.personUnknownYear() : QString::number(year);
}

Metrics metricsFor(bool phone, double tv, double desktop) {
    if (phone)
        return {100, 200, 16 * tv, 16, 14, 110, 220, 12, 16};
    return {140 * tv, 280 * tv, 48 * tv, 24, 16, 150 * desktop, 270 * desktop, 48, 48};
}

}  // namespace person_rules
