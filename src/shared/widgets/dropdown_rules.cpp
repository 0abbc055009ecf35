/*
 * Decides what a dropdown shows, where its list opens and which options are chosen, without
 * keeping any state. The static functions take all they need as arguments, and the QML singleton
 * makes them callable from bindings. One equality test serves membership, toggling and the first
 * focused row, so the three agree on what counts as the same option.
 */
#include "shared/widgets/dropdown_rules.h"

#include <algorithm>

namespace {

// Options from QML arrive as numbers, texts or enums: they are the same
// option when their string forms and kinds agree, so 1 and 1.0 match.
bool sameOption(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull())
        return false;
    // canConvert looks at the type, not the content: the text "1" and the number 1 both count as
    // convertible and share a string form, so they match.
    return a == b ||
           (a.toString() == b.toString() && a.canConvert<double>() == b.canConvert<double>());
}

}  // namespace

QString DropdownRules::optionLabel(const QVariant& option, const QVariantMap& labels) {
    const QString key = option.toString();
    const auto it = labels.constFind(key);
    if (it != labels.constEnd())
        return it->toString();
    return key;
}

QString DropdownRules::displayText(bool multi, const QVariant& value, const QVariantList& selection,
                                   const QVariantMap& labels,
                                   const std::optional<Catalogue>& catalogue) {
    // An absent value is looked up under the empty key, so `labels` can supply a text for no
    // choice; without that entry the result is empty.
    if (!multi)
        return value.isValid() && !value.isNull() ? optionLabel(value, labels)
                                                  : optionLabel(QVariant(QString()), labels);
    if (selection.isEmpty())
        return catalogue ? catalogue->all : QStringLiteral("All");
    if (selection.size() == 1)
        return optionLabel(selection.first(), labels);
    const int count = int(selection.size());
    if (catalogue && catalogue->selectedItems)
        return catalogue->selectedItems(count);
    return QStringLiteral("Selected %1 items").arg(count);
}

bool DropdownRules::opensAbove(double top, double triggerHeight, double windowHeight) {
    // In an 800 px window a 40 px trigger at 600 leaves 160 below, so the list opens above. In a
    // 300 px window at 100 it also leaves 160, but only 100 above, so it opens below.
    const double below = windowHeight - top - triggerHeight;
    return below < kMaxListHeight && top > below;
}

QVariantList DropdownRules::toggled(const QVariantList& selection, const QVariant& option) {
    QVariantList copy = selection;
    // Only the first match is removed; a duplicate further on stays selected.
    const auto it = std::find_if(copy.begin(), copy.end(),
                                 [&](const QVariant& v) { return sameOption(v, option); });
    if (it != copy.end())
        copy.erase(it);
    else
        copy.append(option);
    return copy;
}

int DropdownRules::initialFocusRow(const QVariantList& options, const QVariant& value) {
    if (!value.isValid())
        return -1;
    for (int i = 0; i < options.size(); ++i) {
        if (sameOption(options.at(i), value))
            return i;
    }
    return -1;
}

double DropdownRules::listHeight(int optionCount, double rowsHeight) {
    if (optionCount <= 0)
        return kEmptyListHeight;
    return std::min(rowsHeight, kMaxListHeight);
}

QString DropdownRulesQml::displayText(bool multi, const QVariant& value,
                                      const QVariantList& selection, const QVariantMap& labels,
                                      const QString& allText,
                                      const QString& selectedPattern) const {
    std::optional<DropdownRules::Catalogue> catalogue;
    if (!allText.isEmpty() || !selectedPattern.isEmpty()) {
        catalogue = DropdownRules::Catalogue{allText, [selectedPattern](int count) {
                                                 // Each call works on a fresh copy because replace()
                                                 // edits in place. Every "%1" is filled, and a
                                                 // pattern without one comes back unchanged.
                                                 QString text = selectedPattern;
                                                 return text.replace(QStringLiteral("%1"),
                                                                     QString::number(count));
                                             }};
    }
    return DropdownRules::displayText(multi, value, selection, labels, catalogue);
}

bool DropdownRulesQml::contains(const QVariantList& selection, const QVariant& option) const {
    return std::any_of(selection.begin(), selection.end(),
                       [&](const QVariant& v) { return sameOption(v, option); });
}

#include "moc_dropdown_rules.cpp"
