import QtQuick
import QtQuick.Controls
import Zirv
import Zirv.Player

// The in-app player page of the main window, pushed over the stack; closing
// it pops it. Loaded the first time a playback opens in-app.
PlayerPage {
    id: page
    onCloseRequested: {
        page.StackView.view.popRoute()
        RootViewModel.playerPageClosed()
    }
}
