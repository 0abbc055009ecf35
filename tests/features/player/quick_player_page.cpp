/*
 * Opens the real player page on a fake server's stream and waits until the engine plays it. open()
 * installs the server's answers and the test scope before any QML is created, then builds a small
 * root around the page, shows it and polls. The destructor takes this down in reverse, because a
 * stage's window and QML engine may outlive the page.
 */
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
    // Deleting the root first means the page goes while the test scope is still set.
    root.reset();
    PlayerPageViewModel::setScopeForTesting(nullptr);
    // Deletions the page posted with deleteLater run here, before members such as `f` are
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool QuickPlayerPage::open(const QString& clip, const LaunchRecord& record, QSize size) {
    fake_stream::serveStaticStream(f.server, clip);
    f.item.install();
    PlayerPageViewModel::setScopeForTesting(f.scope.get());
    qml.addImportPath(QStringLiteral("qrc:/"));
    window.resize(size);
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport Zirv.Ui\nimport Zirv.Player\n"
                      "FocusScope {\n"
                      "    property alias record: page.record\n"
                      "    focus: true\n"
                      "    Keys.onPressed: (event) => {\n"
                      "        event.accepted = PopupStack.handleKey(event.key, event.modifiers)\n"
                      "    }\n"
                      "    PlayerPage { id: page; anchors.fill: parent }\n"
                      "}\n",
                      QUrl());
    root.reset(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"record", record.toMap()}})));
    if (!root) {
        qWarning("%s", qPrintable(component.errorString()));
        return false;
    }
    item = findQuickItem(root.get(), QStringLiteral("playerPage"));
    if (!item)
        return false;
    closes = std::make_unique<QSignalSpy>(item, SIGNAL(closeRequested()));
    root->setParentItem(window.contentItem());
    root->setSize(size);
    // The root declares `focus: true`, so focusing the content item hands it the keys.
    window.contentItem()->forceActiveFocus();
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
        // Of 100 captured lines this prints 60 to 99; with 12, qMax keeps the start at 0.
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
    return findQuickItem(window.contentItem(), name);
}
