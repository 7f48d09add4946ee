#pragma once

#include "features/settings/SettingsPage.h"
#include "models/UserProfile.h"

#include <QList>

class AppState;
class AuthField;
class ColorSwatch;
class GhostButtonSmall;
class PaintedText;
class ProfileAvatar;
class SegmentedControl;
class SelectChip;

// The Profile tab: avatar colour and names, the onboarding answers as chips, and the account
// cards with sign-out.
class SettingsProfileTab : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kSavedMs = 1200;
    static inline const QString kContactAddress = QStringLiteral("you@vellaro.local");
    // The avatar colours offered, in order (ARGB).
    static const QList<quint32>& avatarColors();

    explicit SettingsProfileTab(AppState& state, QWidget* parent = nullptr);
    void refresh() override;

    ProfileAvatar* avatar() const { return m_avatar; }
    bool swatchesOpen() const;
    QList<ColorSwatch*> swatches() const { return m_swatches; }
    AuthField* firstName() const { return m_first; }
    AuthField* lastName() const { return m_last; }
    GhostButtonSmall* saveName() const { return m_saveName; }
    bool namesChanged() const { return m_namesChanged; }
    bool savedShown() const;
    // The chips of a preference group by their label; null when not shown.
    SelectChip* chip(const QString& label) const;
    SegmentedControl* tone() const { return m_tone; }
    GhostButtonSmall* signOutButton() const { return m_signOut; }
    GhostButtonSmall* changePasswordButton() const { return m_changePassword; }
    // As a click on the avatar.
    void toggleSwatches();

private:
    QWidget* buildTopCard();
    void buildPreferences(const UserProfile& profile);
    void buildAccountCards();
    void chooseColor(quint32 color);
    QCoro::Task<> saveNames();
    void saveProfile(UserProfile profile);
    void showSaved();
    void toggleTool(const QString& tool);

    AppState& m_state;
    ProfileAvatar* m_avatar;
    PaintedText* m_saved;
    QWidget* m_swatchRow;
    QList<ColorSwatch*> m_swatches;
    AuthField* m_first;
    AuthField* m_last;
    GhostButtonSmall* m_saveName;
    bool m_namesChanged = false;
    int m_savedGeneration = 0;
    QList<SelectChip*> m_chips;
    SegmentedControl* m_tone = nullptr;
    GhostButtonSmall* m_signOut = nullptr;
    GhostButtonSmall* m_changePassword = nullptr;
};
