// The Qt backend's fonts: the Japanese faces of dialog templates and the families that stand in
// for them on Linux.
#include "framework/backends/qt/qt_text.h"

#include <gtest/gtest.h>

namespace {

TEST(QtDialogFaces, JapaneseGothicFacesMapToTheInstalledFamilies)
{
    const std::u16string strGothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    const std::u16string strPGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    EXPECT_EQ(AfxQtMapDialogFace(strGothic, true, true), u"IPAGothic");
    EXPECT_EQ(AfxQtMapDialogFace(strPGothic, true, true), u"IPAPGothic");
    EXPECT_EQ(AfxQtMapDialogFace(u"MS Gothic", true, true), u"IPAGothic");
    EXPECT_EQ(AfxQtMapDialogFace(strGothic, false, true), u"");
    EXPECT_EQ(AfxQtMapDialogFace(strPGothic, true, false), u"");
    EXPECT_EQ(AfxQtMapDialogFace(u"Some Face", false, false), u"Some Face");
}

}  // namespace
