#pragma once

#include "app/Navigation.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AiServiceSetup;
class AppState;
class FilePicker;
class IconButton;
class QuietScrollArea;
class QPainter;
class SettingsBody;
class SettingsNavItem;
class SettingsPage;
class SettingsTitle;
class AnimatedValue;

// The settings dialog of the main window: the navigation on the left, the tab the state names
// on the right. Controls write their setting at once; there is no Save for the whole.
class SettingsModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 560;
    static constexpr int kNavWidth = 200;
    static constexpr int kBodyMs = 240;
    static constexpr qreal kBodySlide = 0.02;
    // Room around the frame for its shadow.
    static constexpr int kShadowMargin = 40;
    static inline const QString kVersion = QStringLiteral("0.1.0");

    struct Inputs {
        // The save dialog of the history export; none: the export does nothing.
        FilePicker* files = nullptr;
        // The AI service set-up; none: the General tab shows no "AI service" group.
        AiServiceSetup* aiService = nullptr;
    };

    SettingsModal(AppState& state, Inputs inputs, QWidget* parent = nullptr);

    // The navigation's label, icon and title of a tab.
    static QString labelFor(SettingsTab tab);
    static QList<SettingsTab> tabs();

    SettingsTab shownTab() const { return m_shownTab; }
    SettingsPage* page() const { return m_page; }
    SettingsNavItem* navItem(SettingsTab tab) const;
    SettingsTitle* title() const { return m_title; }
    IconButton* closeButton() const { return m_close; }
    // +1 when the body last came from below (a later tab), -1 from above.
    int lastDirection() const { return m_lastDirection; }
    // Where the body is in its entry: 0 at the start, 1 in place.
    qreal bodyEntry() const;
    // The frame inside the widget (the rest is room for the shadow).
    QRect frame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The frame's fill: what shows behind the navigation and the body.
    static void paintPanel(QPainter& painter, const QRectF& box);
    QWidget* buildNavigation();
    SettingsPage* buildPage(SettingsTab tab);
    void sync();
    void showTab(SettingsTab tab);

    AppState& m_state;
    Inputs m_inputs;
    QWidget* m_inner;
    QList<SettingsNavItem*> m_navItems;
    SettingsTitle* m_title;
    IconButton* m_close;
    QuietScrollArea* m_scroll;
    SettingsBody* m_body;
    SettingsPage* m_page = nullptr;
    SettingsTab m_shownTab = SettingsTab::general;
    int m_lastIndex = 0;
    int m_lastDirection = 1;
    QPointer<AnimatedValue> m_bodyAnimation;
};
