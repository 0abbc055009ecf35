#pragma once

#include <QByteArray>

// The system clipboard, for pictures: the encoded image (PNG, JPEG) is
// decoded and placed on the clipboard as an image. False when it could not
// be: the bytes are no image, or there is no clipboard. The app's own lives
// with the views (it needs the GUI application); tests hand in their own.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual bool setImage(const QByteArray& encoded) = 0;
};
