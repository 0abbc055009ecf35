#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The decisions of the choice control, as plain functions over its options
// (any value; labels are keyed by an option's string form). The QML control
// binds to these.
struct DropdownRules {
    // The list never grows taller than this; below it the rule for opening
    // above looks for at least this much room.
    static constexpr double kMaxListHeight = 250;
    static constexpr double kEmptyListHeight = 48;
    static constexpr double kCompactMinTriggerWidth = 140;
    static constexpr double kListGap = 2;

    // The catalogue texts the display text needs; absent without a catalogue.
    struct Catalogue {
        QString all;
        std::function<QString(int)> selectedItems;
    };

    // The entry of `labels` for the option, else its own string form.
    static QString optionLabel(const QVariant& option, const QVariantMap& labels);
    // Single mode: the value's label. Multi mode: "All" for nothing, the one
    // value's label, or the count of a larger selection.
    static QString displayText(bool multi, const QVariant& value, const QVariantList& selection,
                               const QVariantMap& labels,
                               const std::optional<Catalogue>& catalogue);
    // With `top` the trigger's top edge in window coordinates: above when
    // less than 250 px are left below the trigger and more is above it.
    static bool opensAbove(double top, double triggerHeight, double windowHeight);
    // The option removed when present, else appended at the end.
    static QVariantList toggled(const QVariantList& selection, const QVariant& option);
    // Where `value` first occurs among the options; -1 when it is absent.
    static int initialFocusRow(const QVariantList& options, const QVariant& value);
    // The floating list's height for rows of this total height.
    static double listHeight(int optionCount, double rowsHeight);
};

class DropdownRulesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DropdownRules)
    QML_SINGLETON
    Q_PROPERTY(double maxListHeight READ maxListHeight CONSTANT)
    Q_PROPERTY(double emptyListHeight READ emptyListHeight CONSTANT)
    Q_PROPERTY(double compactMinTriggerWidth READ compactMinTriggerWidth CONSTANT)
    Q_PROPERTY(double listGap READ listGap CONSTANT)
public:
    using QObject::QObject;

    double maxListHeight() const { return DropdownRules::kMaxListHeight; }
    double emptyListHeight() const { return DropdownRules::kEmptyListHeight; }
    double compactMinTriggerWidth() const { return DropdownRules::kCompactMinTriggerWidth; }
    double listGap() const { return DropdownRules::kListGap; }

    Q_INVOKABLE QString optionLabel(const QVariant& option, const QVariantMap& labels) const {
        return DropdownRules::optionLabel(option, labels);
    }
    // `allText` and `selectedPattern` are the catalogue's texts ("%1" for
    // the count); both empty means no catalogue.
    Q_INVOKABLE QString displayText(bool multi, const QVariant& value,
                                    const QVariantList& selection, const QVariantMap& labels,
                                    const QString& allText, const QString& selectedPattern) const;
    Q_INVOKABLE bool opensAbove(double top, double triggerHeight, double windowHeight) const {
        return DropdownRules::opensAbove(top, triggerHeight, windowHeight);
    }
    Q_INVOKABLE QVariantList toggled(const QVariantList& selection, const QVariant& option) const {
        return DropdownRules::toggled(selection, option);
    }
    Q_INVOKABLE bool contains(const QVariantList& selection, const QVariant& option) const;
    Q_INVOKABLE int initialFocusRow(const QVariantList& options, const QVariant& value) const {
        return DropdownRules::initialFocusRow(options, value);
    }
    Q_INVOKABLE double listHeight(int optionCount, double rowsHeight) const {
        return DropdownRules::listHeight(optionCount, rowsHeight);
    }
};
