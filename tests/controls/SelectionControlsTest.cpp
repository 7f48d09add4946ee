/*
 * Drives the segmented control, the toggle and the chip with synthetic mouse and key events. Each
 * control only reports a choice through its callback, and the selection it shows stays as the
 * caller set it. Every widget is sized to its hint and shown first, so hit testing runs on real
 * geometry.
 */
#include "controls/EmberToggle.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Values and labels pair by index: segment 0 reports "technical" and shows "Just the facts".
const QStringList kTones{QStringLiteral("technical"), QStringLiteral("explained")};
const QStringList kToneLabels{QStringLiteral("Just the facts"), QStringLiteral("Explain a bit")};

// Owns a control whose callback appends each reported value to chosen. Chosen is declared first,
// so it already exists when the control is built around a lambda that uses it.
struct SegmentedFixture {
    QStringList chosen;
    SegmentedControl control;
    explicit SegmentedFixture(QStringList values = kTones, QStringList labels = kToneLabels,
                              QString selected = QStringLiteral("technical"))
        : control(std::move(values), std::move(labels), std::move(selected),
                  [this](const QString& v) { chosen.append(v); }) {
        // Sizing to the hint before showing gives segmentRect real geometry, so the centres used
        // by click fall inside the widget.
        control.resize(control.sizeHint());
        control.show();
    }
    void click(int index) {
        // Clicks the centre of the segment at index, so a test names segments rather than pixels.
        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(index).center());
    }
};

TEST(SegmentedControl, ClickingAnySegmentReportsItsValueSelectedOneIncluded) {
    SegmentedFixture f;
    f.click(1);
    f.click(0); // the selected one
    // The list keeps click order: explained from segment 1, then technical from segment 0.
    EXPECT_EQ(f.chosen, (QStringList{"explained", "technical"}));
    // It shows what it is given, not what was clicked.
    EXPECT_EQ(f.control.selected(), QStringLiteral("technical"));
}

TEST(SegmentedControl, ClickOnThePaddingOrWithNoSegmentsDoesNothing) {
    SegmentedFixture f;
    // Point (1, 1) lies in the padding, outside every segment rect.
    QTest::mouseClick(&f.control, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(f.chosen.isEmpty());

    // With no values the control must still report a positive height, and segmentRect(0) must come
    // back empty rather than out of range.
    SegmentedFixture empty({}, {}, {});
    EXPECT_GT(empty.control.sizeHint().height(), 0);
    QTest::mouseClick(&empty.control, Qt::LeftButton, {}, empty.control.rect().center());
    EXPECT_TRUE(empty.chosen.isEmpty());
    EXPECT_TRUE(empty.control.segmentRect(0).isEmpty());
}

TEST(SegmentedControl, MissingLabelsShowTheValueAndUnknownSelectionHighlightsNothing) {
    // There are three values but one label. Index 0 uses the label, index 2 falls back to its
    // value "c", and index 5, past the end, gives an empty string.
    SegmentedFixture f({"a", "b", "c"}, {"Alpha"}, QStringLiteral("zzz"));
    EXPECT_EQ(f.control.labelAt(0), QStringLiteral("Alpha"));
    EXPECT_EQ(f.control.labelAt(2), QStringLiteral("c"));
    EXPECT_EQ(f.control.labelAt(5), QString());
    f.click(2);
    EXPECT_EQ(f.chosen, QStringList{"c"});
    // Rendering an unknown selection must not fail.
    QImage image(f.control.size(), QImage::Format_ARGB32_Premultiplied);
    // Only the absence of a failure is checked; the image content is not compared.
    f.control.render(&image);
}

TEST(SegmentedControl, SegmentsDoNotMoveWhenTheSelectionChanges) {
    SegmentedFixture f;
    // The rect is read before the change, so a selected segment that grew or shifted its neighbour
    // would show as a different rect.
    const QRect before = f.control.segmentRect(1);
    f.control.setSelected(QStringLiteral("explained"));
    EXPECT_EQ(f.control.segmentRect(1), before);
}

TEST(SegmentedControl, ArrowKeysReportTheNeighbour) {
    SegmentedFixture f;
    f.control.setFocus();
    // Focus routes the key events to the control. Right from technical reports explained, but the
    // selection stays technical, so Left then starts from the first segment.
    QTest::keyClick(&f.control, Qt::Key_Right);
    QTest::keyClick(&f.control, Qt::Key_Left); // already first: nothing
    EXPECT_EQ(f.chosen, QStringList{"explained"});
}

TEST(EmberToggle, ClickAsksForTheOppositeAndDoesNotChangeItself) {
    QList<bool> asked;
    EmberToggle toggle(false, [&](bool v) { asked.append(v); });
    toggle.show();
    // The click asks for true, the opposite of false, yet value() stays false until the caller
    // calls setValue.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(toggle.value());
    toggle.setValue(true);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(asked, (QList<bool>{true, false}));
}

TEST(EmberToggle, DisabledOrWithoutActionIgnoresClicks) {
    int asked = 0;
    EmberToggle disabled(false, [&](bool) { ++asked; });
    disabled.setEnabled(false);
    EmberToggle noAction(false, {});
    // Both toggles get the same click; the disabled one and the one with an empty action must both
    // leave the counter at 0.
    for (EmberToggle* t : {&disabled, &noAction}) {
        t->show();
        QTest::mouseClick(t, Qt::LeftButton);
    }
    EXPECT_EQ(asked, 0);
}

TEST(SelectChip, ClickRunsTheActionAndSelectionIsTheCallers) {
    int clicks = 0;
    SelectChip chip(QStringLiteral("Cursor"), false, [&] { ++clicks; });
    chip.resize(chip.sizeHint());
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(chip.isSelected());
    // The hint is taken while unselected, so the check after setSelected(true) catches any change
    // in width.
    const QSize before = chip.sizeHint();
    chip.setSelected(true);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The heavier selected label must not make the chip jump in width.
    EXPECT_EQ(chip.sizeHint(), before);
}

} // namespace
