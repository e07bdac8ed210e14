// The Qt backend's own drawing of the framework's controls.
#include "framework_test_support.h"

#include "framework/backends/qt/qt_window_system.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>

namespace {

class QtWidgetsTest : public FrameworkTest
{};

TEST_F(QtWidgetsTest, TheGroupBoxFrameRunsThroughTheMiddleOfItsTitle)
{
    CDialog dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        // The group box's frame: its top line runs through the middle of the title, above the
        // radio buttons placed inside it.
        auto* pGroup = AfxQtWidgetOf(d.m_hWnd)->findChild<QGroupBox*>();
        ASSERT_NE(pGroup, nullptr);
        const QImage image = pGroup->grab().toImage();
        const QRgb line = pGroup->palette().color(QPalette::Mid).rgb();
        int yLine = 0;
        while (yLine < image.height() && image.pixel(0, yLine) != line)
        {
            ++yLine;
        }
        EXPECT_EQ(yLine, QFontMetrics(pGroup->font()).height() / 2);
        EXPECT_LT(pGroup->y() + yLine, AfxQtWidgetOf(d.GetDlgItem(IDC_ASC)->m_hWnd)->y());
        d.EndDialog(IDCANCEL);
    });
}

}  // namespace
