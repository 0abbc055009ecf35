#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/domain/media_item.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"

class ProviderScope;

using SimilarSlot = FutureSlot<QList<domain::MediaItem>>;

// Up to 12 items like the given one, in the server's order, asked of the
// active client on every new member (never cached). A failure is logged
// ("similar API失败", error), posted to the network-error channel and fails
// the member; the request is cancelled when the member goes.
std::shared_ptr<SimilarSlot> createSimilar(ProviderScope& scope, const QString& itemId);
inline const Family<QString, SimilarSlot> similarProvider{"similarProvider", &createSimilar,
                                                          Disposal::autoDispose};
