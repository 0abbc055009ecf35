import QtQuick
import Zirv
import Zirv.Player

// The root page of a player or local-file window: the player of the window's
// launch record; closing it ends the window. A file of its own, so that the
// root view loads the player's types only in a window that plays.
PlayerPage {
    record: RootViewModel.playerPageArgs
    onCloseRequested: RootViewModel.finishPlayerWindow()
}
