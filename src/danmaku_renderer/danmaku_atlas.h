#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <memory>
#include <unordered_map>
#include <vector>

class QQuickWindow;
class QSGTexture;
class TextImage;

// The text images of one comment view packed into a few large OpenGL
// textures, so that a layer draws all its comments from one texture. Lives on
// the render thread and is used only while the scene graph synchronises
// (the OpenGL context current, the UI thread waiting).
//
// Images are packed in rows into the newest page; a page goes when the last
// image on it does (comments leave in about the order they came, so pages
// empty out as they age). Each sync names the images still in use (keep());
// endSync() lets go of the rest.
class DanmakuAtlas {
public:
    struct Page;

    // Where an image is: its page, its rectangle in the page's texture
    // coordinates, and its size in pixels.
    struct Place {
        Page* page = nullptr;
        QRectF textureRect;
        QSize pixels;
    };

    explicit DanmakuAtlas(QQuickWindow* window);
    ~DanmakuAtlas();
    DanmakuAtlas(const DanmakuAtlas&) = delete;
    DanmakuAtlas& operator=(const DanmakuAtlas&) = delete;

    // Whether the window draws with OpenGL and a context is current: without
    // them nothing is placed.
    bool isUsable() const;

    void beginSync();
    // The image's place, uploading its pixels the first time (they are then
    // dropped from memory); none for an image that is not ready or whose
    // pixels went with an earlier atlas. `placedNow` tells whether it was
    // uploaded by this call.
    const Place* keep(const std::shared_ptr<TextImage>& image, bool* placedNow = nullptr);
    // Lets go of the images not kept since beginSync(); whether a page went.
    bool endSync();

    static QSGTexture* texture(const Page* page);
    // Bytes of all the textures held.
    qint64 textureBytes() const;
    int pageCount() const { return int(_pages.size()); }

private:
    struct Entry;
    Page* pageFor(QSize size, QRect* rect);
    Page* newPage(QSize size);
    void deletePage(Page* page);

    QQuickWindow* _window;
    int _pageSize = 2048;
    std::vector<std::unique_ptr<Page>> _pages;
    std::unordered_map<const TextImage*, std::unique_ptr<Entry>> _entries;
    quint64 _sync = 0;
};
