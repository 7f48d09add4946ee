/*
 * Checks the theme: that the bundled font files load and resolve by family, that applying the dark
 * theme sets the tooltip delay and colour, the table of motion decisions, and how far a box shadow
 * reaches.
 */
#include "theme/AppTheme.h"
#include "theme/BoxShadow.h"
#include "theme/MotionPreference.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(AppTheme, BundledTypefacesLoadFromResources) {
    ASSERT_TRUE(AppTheme::loadFonts());
    for (const char* file :
         {"Inter-Regular.otf", "SpaceGrotesk-Bold.ttf", "JetBrainsMono-Medium.ttf"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/vellaro/fonts/") + file)) << file;
    const AppTheme& t = AppTheme::dark();
    // QFontInfo reports the font that was actually resolved, so a matching family shows that the
    // bundled face was used rather than a substitute.
    for (const TextStyle& style : {t.ui(13), t.display(20, QFont::Bold), t.mono(12)})
        EXPECT_EQ(QFontInfo(style.font()).family(), style.family);
}

TEST(AppTheme, ApplyingGivesTooltipsTheirDelay) {
    AppTheme::dark().apply(*qApp);
    // The tooltip wake-up delay is expected to be 500 ms once the theme is applied.
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    EXPECT_EQ(qApp->palette().color(QPalette::ToolTipBase), AppTheme::dark().palette.panel);
}

struct MotionCase {
    const char* environment;
    std::optional<QString> gsettings;
    bool reduced;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    // Failure messages name each case. For example, {"", "false\n"} prints as
    // env_unset_gsettings_false.
    const std::string env = c.environment;
    *os << "env_" << (env.empty() ? "unset" : env) << "_gsettings_"
        << (c.gsettings ? c.gsettings->trimmed().toStdString() : "none");
}

class MotionDecision : public testing::TestWithParam<MotionCase> {};

TEST_P(MotionDecision, EnvironmentWinsThenDesktop) {
    const MotionCase& c = GetParam();
    EXPECT_EQ(MotionPreference::decide(QString::fromUtf8(c.environment), c.gsettings), c.reduced);
}

// The cases expect "1" and "0" to decide regardless of the desktop. An empty value or one such as
// "maybe" defers to the desktop, where "false" means reduced motion. No desktop answer at all
// means full motion.
INSTANTIATE_TEST_SUITE_P(Cases, MotionDecision,
                         testing::Values(MotionCase{"1", QStringLiteral("true\n"), true},
                                         MotionCase{"0", QStringLiteral("false\n"), false},
                                         MotionCase{"", QStringLiteral("false\n"), true},
                                         MotionCase{"", QStringLiteral("true\n"), false},
                                         MotionCase{"", std::nullopt, false},
                                         MotionCase{"maybe", QStringLiteral("false"), true}));

TEST(BoxShadow, FallsAroundTheBoxAndSkipsEmptyShapes) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The fields are colour, offset (0, 10), blur 20 and spread 0.
    const BoxShadow shadow{QColor(0, 0, 0, 200), {0, 10}, 20, 0};
    shadow.paint(p, QRectF(50, 50, 100, 100), 12);
    // A spread that swallows the box paints nothing and does not fail.
    BoxShadow{QColor(0, 0, 0, 200), {0, 0}, 20, -80}.paint(p, QRectF(0, 0, 100, 100), 12);
    p.end();
    // The shadow is offset 10 down. So the point 15 below the box's bottom edge at 150 is darker
    // than the point 10 above its top edge at 50.
    EXPECT_GT(qAlpha(image.pixel(100, 165)), qAlpha(image.pixel(100, 40)));
    EXPECT_GT(qAlpha(image.pixel(100, 40)), 0);
    // The corner is far outside the shadow. It also lies inside the swallowed shadow's box, which
    // shows that the second shadow left nothing behind.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    const QMarginsF e = shadow.extent();
    // The expected extents are blur 20 plus offset 10, which is 30 at the bottom, and blur 20
    // minus offset 10, which is 10 at the top.
    EXPECT_EQ(e.bottom(), 30);
    EXPECT_EQ(e.top(), 10);
}

} // namespace
