/*
 * Uploads comment images into shared OpenGL textures and tracks which are still in use. Each sync
 * calls beginSync(), then keep() for every image in use, then endSync(). The sync counter ties
 * these together: keep() stamps an entry with it, and endSync() drops entries with an older stamp.
 * Each page counts its entries and is deleted when the count reaches zero.
 */
#include "danmaku_renderer/danmaku_atlas.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <algorithm>

#include <QtQuick/qsgtexture_platform.h>

#include "danmaku_renderer/text_image_factory.h"

namespace {

// One transparent pixel between images: a scaled, filtered image never
// picks up its neighbour's edge.
constexpr int kGap = 1;

// Null when no context is current on this thread, so callers test it before any OpenGL call.
QOpenGLFunctions* gl() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

// Keeps the texture binding and the unpack alignment the scene graph had.
class TextureBindingGuard {
public:
    // Needs a non-null `f`. The state is read here and put back when the enclosing block ends,
    // which is why the users open a block just around their own OpenGL calls.
    explicit TextureBindingGuard(QOpenGLFunctions* f) : _f(f) {
        _f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &_binding);
        _f->glGetIntegerv(GL_UNPACK_ALIGNMENT, &_alignment);
    }
    ~TextureBindingGuard() {
        _f->glBindTexture(GL_TEXTURE_2D, GLuint(_binding));
        _f->glPixelStorei(GL_UNPACK_ALIGNMENT, _alignment);
    }
    TextureBindingGuard(const TextureBindingGuard&) = delete;
    TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

private:
    QOpenGLFunctions* _f;
    GLint _binding = 0;
    GLint _alignment = 4;
};

}  // namespace

// Rows only fill up: neither `x` nor `nextRowY` moves back when an image leaves, so its space
// returns only with the deletion of the whole page. Row heights and positions include the gap.
struct DanmakuAtlas::Page {
    struct Row {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    // Owned by the page: `texture` merely wraps this name, and deletePage() must delete it
    // separately.
    GLuint id = 0;
    QSize size;
    std::unique_ptr<QSGTexture> texture;
    // Images on the page now.
    int live = 0;
    std::vector<Row> rows;
    int nextRowY = 0;
    // A page made for one image larger than a page takes no other.
    bool single = false;
};

// Holding the image keeps its address from being reused, which the map needs because it is keyed
// by the raw pointer. The entry has its own allocation, so the Place that keep() returns stays put
// until the entry is removed.
struct DanmakuAtlas::Entry {
    std::shared_ptr<TextImage> image;
    Place place;
    quint64 seen = 0;
};

DanmakuAtlas::DanmakuAtlas(QQuickWindow* window) : _window(window) {
    if (QOpenGLFunctions* f = gl()) {
        GLint largest = 0;
        f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        // With no context, or no usable answer, the default page size stays.
        if (largest > 0) {
            _pageSize = std::min(_pageSize, int(largest));
        }
    }
}

DanmakuAtlas::~DanmakuAtlas() {
    // Entries point at pages, so they go first. deletePage() erases from the vector, which ends
    // the loop.
    _entries.clear();
    while (!_pages.empty()) {
        deletePage(_pages.back().get());
    }
}

bool DanmakuAtlas::isUsable() const {
    return _window && _window->rendererInterface() &&
           _window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL && gl();
}

void DanmakuAtlas::beginSync() {
    ++_sync;
}

// The returned page is owned by `_pages`. Null means no context was current.
DanmakuAtlas::Page* DanmakuAtlas::newPage(QSize size) {
    QOpenGLFunctions* f = gl();
    if (!f) {
        return nullptr;
    }
    auto page = std::make_unique<Page>();
    page->size = size;
    {
        const TextureBindingGuard guard(f);
        f->glGenTextures(1, &page->id);
        f->glBindTexture(GL_TEXTURE_2D, page->id);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Transparent throughout: the gaps between images stay clear.
        const std::vector<uchar> clear(size_t(size.width()) * size_t(size.height()) * 4, 0);
        // Four bytes per pixel make every row a multiple of 4, so this alignment reads the buffer
        // without padding, whatever value was set before.
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, clear.data());
    }
    page->texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(
        page->id, _window, size, QQuickWindow::TextureHasAlphaChannel));
    page->texture->setFiltering(QSGTexture::Linear);
    _pages.push_back(std::move(page));
    return _pages.back().get();
}

void DanmakuAtlas::deletePage(Page* page) {
    const auto it =
        std::find_if(_pages.begin(), _pages.end(),
                     [page](const std::unique_ptr<Page>& p) { return p.get() == page; });
    if (it == _pages.end()) {
        return;
    }
    // The wrapper goes before the texture it refers to.
    page->texture.reset();
    // Without a context the textures went with it.
    if (QOpenGLFunctions* f = gl()) {
        f->glDeleteTextures(1, &page->id);
    }
    _pages.erase(it);
}

// Reserves space and writes the image's rectangle, without the gap, to `rect`. It uploads nothing
// and leaves `live` to the caller.
DanmakuAtlas::Page* DanmakuAtlas::pageFor(QSize size, QRect* rect) {
    const int w = size.width() + kGap;
    const int h = size.height() + kGap;
    // The gap counts: with pages of 2048, an image 2047 wide still fits, while one 2048 wide gets
    // its own page, sized exactly to the image.
    if (w > _pageSize || h > _pageSize) {
        Page* page = newPage(size);
        if (page) {
            page->single = true;
            *rect = QRect(QPoint(0, 0), size);
        }
        return page;
    }
    // Newest pages first: the older ones are emptying.
    for (auto it = _pages.rbegin(); it != _pages.rend(); ++it) {
        Page& page = **it;
        if (page.single) {
            continue;
        }
        // A row about as high as the image, with room left in it.
        for (Page::Row& row : page.rows) {
            // The height slack limits waste: for h = 40 a row of 40 to 50 is accepted, for h = 12
            // one of 12 to 16.
            if (row.height >= h && row.height - h <= std::max(4, h / 4) &&
                row.x + w <= page.size.width()) {
                *rect = QRect(row.x, row.y, size.width(), size.height());
                row.x += w;
                return &page;
            }
        }
        if (page.nextRowY + h <= page.size.height()) {
            page.rows.push_back({page.nextRowY, h, w});
            *rect = QRect(0, page.nextRowY, size.width(), size.height());
            page.nextRowY += h;
            return &page;
        }
    }
    // The new page surely has room, as larger images were handled above.
    Page* page = newPage(QSize(_pageSize, _pageSize));
    if (!page) {
        return nullptr;
    }
    page->rows.push_back({0, h, w});
    page->nextRowY = h;
    *rect = QRect(0, 0, size.width(), size.height());
    return page;
}

// The lookup comes before the pixel check because an image already placed has had its pixels
// dropped. A null result leaves the atlas without an entry for the image.
const DanmakuAtlas::Place* DanmakuAtlas::keep(const std::shared_ptr<TextImage>& image,
                                              bool* placedNow) {
    if (placedNow) {
        *placedNow = false;
    }
    if (!image || !image->isReady()) {
        return nullptr;
    }
    const auto found = _entries.find(image.get());
    if (found != _entries.end()) {
        found->second->seen = _sync;
        return &found->second->place;
    }
    if (!image->hasPixels() || !isUsable()) {
        return nullptr;
    }
    const QImage& pixels = image->pixels();
    QRect rect;
    Page* page = pageFor(pixels.size(), &rect);
    if (!page) {
        return nullptr;
    }
    QOpenGLFunctions* f = gl();
    {
        const TextureBindingGuard guard(f);
        f->glBindTexture(GL_TEXTURE_2D, page->id);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x(), rect.y(), rect.width(), rect.height(),
                           GL_RGBA, GL_UNSIGNED_BYTE, pixels.constBits());
    }
    // Balanced by the decrement in endSync().
    ++page->live;
    auto entry = std::make_unique<Entry>();
    entry->image = image;
    entry->seen = _sync;
    const QSizeF pageSize(page->size);
    // Texture coordinates are fractions of the page: on a 2048 page, a 512x64 image at (1024, 0)
    // gets x 0.5, y 0, width 0.25, height 0.03125.
    entry->place = {page,
                    QRectF(rect.x() / pageSize.width(), rect.y() / pageSize.height(),
                           rect.width() / pageSize.width(), rect.height() / pageSize.height()),
                    pixels.size()};
    // Only after the upload and after the size was read; `pixels` must not be used past this
    // point.
    image->dropPixels();
    const Place* place = &entry->place;
    _entries.emplace(image.get(), std::move(entry));
    if (placedNow) {
        *placedNow = true;
    }
    return place;
}

// An image kept in sync 7 but not in sync 8 is removed by the endSync() of sync 8. Its Place
// pointer is invalid from then on.
bool DanmakuAtlas::endSync() {
    std::vector<Page*> emptied;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second->seen == _sync) {
            ++it;
            continue;
        }
        Page* page = it->second->place.page;
        // Zero means no entry refers to the page any more, so it is listed once and can be deleted
        // after the loop.
        if (--page->live == 0) {
            emptied.push_back(page);
        }
        it = _entries.erase(it);
    }
    for (Page* page : emptied) {
        deletePage(page);
    }
    return !emptied.empty();
}

QSGTexture* DanmakuAtlas::texture(const Page* page) {
    return page ? page->texture.get() : nullptr;
}

qint64 DanmakuAtlas::textureBytes() const {
    qint64 bytes = 0;
    for (const auto& page : _pages) {
        // Counts whole pages, filled or not: one of 2048x2048 is 16,777,216 bytes. Widening the
        // first factor keeps the product in 64 bits.
        bytes += qint64(page->size.width()) * page->size.height() * 4;
    }
    return bytes;
}
