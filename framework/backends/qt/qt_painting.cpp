// Painting on the Qt window system: a dialog's paint handed to its WM_PAINT handler, device
// contexts over Qt's painters, and the pixmaps of the framework's icons.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/controls/icons.h"
#include "framework/resources/icon_resource.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace {

// Keeps a list of (key, painter) entries balanced on every way out of a paint.
template <class Vec>
struct PopOnExit
{
    Vec& vec;
    // Removes the last entry, so nested paints must end in the reverse order of their start.
    ~PopOnExit() { vec.pop_back(); }
};

}  // namespace

// Pixmaps are cached by handle. A handle without an image is not cached and is looked up again
// next time, while an image that fails to decode is cached as a null pixmap.
QPixmap CQtWindowSystem::PixmapOf(HICON hIcon)
{
    auto it = m_mapPixmaps.find(hIcon);
    if (it != m_mapPixmaps.end())
    {
        return it->second;
    }
    const IconImage* pImage = AfxGetIconImage(hIcon);
    if (pImage == nullptr)
    {
        return QPixmap();
    }
    QImage image;
    // PNG data wins over raw pixels. Raw pixels are used only if their count is exactly width
    // times height, which keeps the index below in range; otherwise the image stays null.
    if (!pImage->png.empty())
    {
        image = QImage::fromData(pImage->png.data(), static_cast<int>(pImage->png.size()), "PNG");
    }
    else if (pImage->nWidth > 0 && pImage->nHeight > 0 &&
             pImage->argb.size() ==
                 static_cast<size_t>(pImage->nWidth) * static_cast<size_t>(pImage->nHeight))
    {
        image = QImage(pImage->nWidth, pImage->nHeight, QImage::Format_ARGB32);
        for (int y = 0; y < pImage->nHeight; ++y)
        {
            auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < pImage->nWidth; ++x)
            {
                // Rows are stored one after another: at width 32, pixel x = 1, y = 2 is argb[65].
                pLine[x] =
                    pImage->argb[static_cast<size_t>(y) * static_cast<size_t>(pImage->nWidth) +
                                 static_cast<size_t>(x)];
            }
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    m_mapPixmaps[hIcon] = pixmap;
    return pixmap;
}

void CQtWindowSystem::PaintDialog(HWND hWnd, QWidget* pWidget)
{
    QPainter painter(pWidget);
    m_vecWidgetPaints.emplace_back(hWnd, &painter);
    // Declared after the painter and so destroyed before it: the list never holds a pointer to a
    // painter that is gone.
    PopOnExit<decltype(m_vecWidgetPaints)> pop{m_vecWidgetPaints};
    AfxGuardUserAction([hWnd]() { AfxCallWindowProc(hWnd, WM_PAINT, 0, 0); });
}

// Returns a key into m_mapPaints, not a real pointer. The entry stays until EndPaint is called
// with the same handle.
HDC CQtWindowSystem::BeginPaint(HWND hWnd)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return nullptr;
    }
    PaintContext context;
    context.hWnd = hWnd;
    context.pWidget = pWidget;
    // Qt allows one active painter per widget, so a handler running inside PaintDialog borrows
    // that painter. Only the innermost paint is compared.
    if (!m_vecWidgetPaints.empty() && m_vecWidgetPaints.back().first == hWnd)
    {
        context.pPainter = m_vecWidgetPaints.back().second;
    }
    else
    {
        // Outside the widget's own paint: paint into an image of the client area, which is then
        // thrown away (nothing but the painting code's own effects is observable).
        QSize size = pWidget->size().expandedTo(QSize(1, 1));
        context.pImage = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        context.pImage->fill(Qt::transparent);
        context.pOwnPainter = std::make_unique<QPainter>(context.pImage.get());
        context.pPainter = context.pOwnPainter.get();
    }
    // The handle grows by 4 for each paint, so nested paints get different keys. Moving the
    // context leaves pPainter valid, since an own painter lives on the heap.
    uintptr_t nDC = m_nNextDC;
    m_nNextDC += 4;
    m_mapPaints[nDC] = std::move(context);
    return reinterpret_cast<HDC>(nDC);
}

void CQtWindowSystem::EndPaint(HWND, HDC hDC)
{
    // Frees the image and painter made for this paint, if there are any; a borrowed painter still
    // belongs to PaintDialog. An unknown handle is ignored.
    m_mapPaints.erase(reinterpret_cast<uintptr_t>(hDC));
}

void CQtWindowSystem::EraseBackground(HDC hDC)
{
    auto it = m_mapPaints.find(reinterpret_cast<uintptr_t>(hDC));
    if (it == m_mapPaints.end() || it->second.pPainter == nullptr)
    {
        return;
    }
    QWidget* pWidget = it->second.pWidget;
    it->second.pPainter->fillRect(QRect(QPoint(0, 0), pWidget->size()),
                                  pWidget->palette().window());
}

bool CQtWindowSystem::DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    auto it = m_mapPaints.find(reinterpret_cast<uintptr_t>(hDC));
    if (it == m_mapPaints.end() || it->second.pPainter == nullptr)
    {
        return false;
    }
    QPixmap pixmap = PixmapOf(hIcon);
    // A null pixmap is reported as false, so the caller can tell that nothing was drawn.
    if (pixmap.isNull())
    {
        return false;
    }
    // The pixmap is stretched to the system icon size, whatever its own size.
    it->second.pPainter->drawPixmap(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                    pixmap);
    return true;
}
