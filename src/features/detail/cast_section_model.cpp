/*
 * Supplies a cast row with its people and sizes, all worked out from the item, the window width
 * and the pixel ratio. Nothing derived is cached: the setters emit the one shared changed signal,
 * and bindings then read people, scale and the sizes anew.
 */
#include "features/detail/cast_section_model.h"

#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "features/detail/detail_types.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

CastSectionModel::CastSectionModel(QObject* parent) : QObject(parent) {
    // Without an AppScope _api stays null, and people still lists everyone but with empty image
    // addresses.
    if (AppScope* app = AppScope::instance())
        _api = app->scope().readShared(embyApiProvider);
}

QList<domain::MediaPerson> CastSectionModel::shownPeople(const QList<domain::MediaPerson>& people) {
    // mid stops at the end of the list, so fewer than 15 people come back whole.
    return people.mid(0, kMaxPeople);
}

double CastSectionModel::scaleFor(bool mobile, bool tv, double desktopScale) {
    // TV mode is tested first and so wins even when the width counts as mobile.
    if (tv)
        return 1.25;
    return mobile ? 1.0 : desktopScale;
}

void CastSectionModel::setItem(const QVariant& item) {
    // Emits on each call, with no comparison of the old and new item, unlike the two setters
    // below.
    _item = item;
    Q_EMIT changed();
}

void CastSectionModel::setWindowWidth(double width) {
    if (width == _width)
        return;
    _width = width;
    Q_EMIT changed();
}

void CastSectionModel::setDevicePixelRatio(double ratio) {
    if (ratio == _dpr || ratio <= 0)
        return;
    _dpr = ratio;
    Q_EMIT changed();
}

bool CastSectionModel::mobile() const {
    return ResponsiveUtils::isMobile(_width);
}

double CastSectionModel::scale() const {
    return scaleFor(mobile(), ResponsiveUtils::isTVMode(),
                    ResponsiveUtils::getDesktopScaleFactor(_width));
}

QVariantList CastSectionModel::people() const {
    QVariantList out;
    if (!_item.canConvert<domain::MediaItem>())
        return out;
    const domain::MediaItem item = _item.value<domain::MediaItem>();
    if (!item.people)
        return out;
    // The portrait in device pixels, rounded up so the image is not requested too small. In TV
    // mode at a ratio of 1.25: 70 * 1.25 * 1.25 = 109.375, requested as 110.
    const int maxWidth = int(std::ceil(_dpr * portraitSize()));
    for (const domain::MediaPerson& person : shownPeople(*item.people)) {
        QVariantMap row;
        row[QStringLiteral("personId")] = person.id;
        row[QStringLiteral("name")] = person.name;
        row[QStringLiteral("role")] = person.role.value_or(QString());
        row[QStringLiteral("imageUrl")] =
            person.primaryImageTag && _api
                ? _api->getOptimizedImageUrl(person.id, person.primaryImageTag,
                                             QStringLiteral("Primary"), std::nullopt, maxWidth)
                : QString();
        out.append(row);
    }
    return out;
}

#include "moc_cast_section_model.cpp"
