#pragma once

#include <QString>
#include <memory>

#include "core/api/models/media_item_people.h"
#include "core/domain/items_query.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/item_detail_provider.h"

class ProviderScope;

using PersonDetailSlot = FutureSlot<api::PersonDetail>;
using PersonItemsSlot = FutureSlot<domain::ItemsResult>;

// The person of the person page, by person id: the API-cache entry
// "person_detail_<id>" of the active server (or "default") at once, then a
// background refresh from the server that rewrites the entry and rebuilds
// the member; without an entry the person is fetched, stored for 7 days and
// answered. Fails with "Not authenticated" when the client has no token, and
// with the server's error (posted to the network-error channel) when nothing
// usable is cached and the fetch fails. A failed background refresh leaves
// no trace. Disposing a member cancels its first fetch.
std::shared_ptr<PersonDetailSlot> createPersonDetail(ProviderScope& scope, const QString& personId);
inline const Family<QString, PersonDetailSlot> personDetailProvider{
    "personDetailProvider", &createPersonDetail, Disposal::autoDispose};

// The person's films and series (at most 50, by production year and then
// name, descending), the same way under "person_items_<id>": the entry holds
// {"Items": [the items' JSON], "TotalRecordCount": n}.
std::shared_ptr<PersonItemsSlot> createPersonItems(ProviderScope& scope, const QString& personId);
inline const Family<QString, PersonItemsSlot> personItemsProvider{
    "personItemsProvider", &createPersonItems, Disposal::autoDispose};

// The person families' own bookkeeping, apart from the detail page's: the
// flags of a refresh that has just rewritten an entry (the person id, and
// "items_" + id) and when each key's last refresh was allowed
// ("person_detail_" + id, "person_items_" + id), 15 seconds apart at least.
inline const Provider<DetailRefreshGate> personRefreshGateProvider{"personRefreshGateProvider",
                                                                   &createDetailRefreshGate};

// The text stored for a person, and its reading back (throws for text that is
// not a person's JSON object).
QString personJsonText(const api::PersonDetail& person);
api::PersonDetail personFromJsonText(const QString& text);

// The text stored for a filmography, and its reading back. Reading throws for
// text that is not a JSON object or an item that is not an object; a missing
// "TotalRecordCount" reads as 0.
QString personItemsJsonText(const domain::ItemsResult& result);
domain::ItemsResult personItemsFromJsonText(const QString& text);
