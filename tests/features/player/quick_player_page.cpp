#include "quick_player_page.h"

#include <QQmlComponent>
#include <QTest>
#include <cstdio>

#include "features/player/engine/player_engine.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_view_model.h"
#include "support/fake_stream_routes.h"
#include "support/quick_item_search.h"

QuickPlayerPage::~QuickPlayerPage() {
    item.reset();
    PlayerPageViewModel::setScopeForTesting(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool QuickPlayerPage::open(const QString& clip, const LaunchRecord& record, QSize size) {
    fake_stream::serveStaticStream(f.server, clip);
    f.item.install();
    PlayerPageViewModel::setScopeForTesting(f.scope.get());
    qml.addImportPath(QStringLiteral("qrc:/"));
    window.resize(size);
    QQmlComponent component(&qml);
    component.setData("import Zirv.Player\nPlayerPage {}", QUrl());
    item.reset(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"record", record.toMap()}})));
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        return false;
    }
    closes = std::make_unique<QSignalSpy>(item.get(), SIGNAL(closeRequested()));
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    vm = item->findChild<PlayerPageViewModel*>();
    if (!vm)
        return false;
    const bool playing = QTest::qWaitFor(
        [&] { return vm->layer() == u"player" && engine() && engine()->isPlaying(); }, kWaitMs);
    if (!playing) {
        const QStringList lines = log->lines();
        for (const QString& line : lines.mid(qMax(0, lines.size() - 40)))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    return playing;
}

PlayerPageAssembly* QuickPlayerPage::assembly() const {
    return vm ? vm->controllers() : nullptr;
}

PlayerEngine* QuickPlayerPage::engine() const {
    return assembly() ? assembly()->engine() : nullptr;
}

QQuickItem* QuickPlayerPage::find(const QString& name) const {
    return findQuickItem(item.get(), name);
}
