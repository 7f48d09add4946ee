#pragma once

#include "app/AiServiceSetup.h"
#include "features/settings/SettingCard.h"

class AuthField;
class GhostButtonSmall;
class PaintedText;
class TextLinkButton;

// A key of the AI service. Without a stored key: a password field and "Save". With one: only
// "Key saved · Replace · Remove"; the key itself is never shown again. A key set by the
// environment is named, not offered for change.
class ApiKeyCard : public SettingCard {
    Q_OBJECT
public:
    ApiKeyCard(AiServiceSetup& setup, AiServiceSetup::Secret secret, QString title,
               QWidget* parent = nullptr);
    void refresh();

    AuthField* field() const { return m_field; }
    GhostButtonSmall* saveButton() const { return m_save; }
    TextLinkButton* replaceLink() const { return m_replace; }
    TextLinkButton* removeLink() const { return m_remove; }
    QWidget* savedRow() const { return m_savedRow; }
    QWidget* entryRow() const { return m_entryRow; }
    QString problem() const;

private:
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void showProblem(const QString& problem);

    AiServiceSetup& m_setup;
    AiServiceSetup::Secret m_secret;
    bool m_replacing = false;
    QWidget* m_savedRow;
    QWidget* m_entryRow;
    AuthField* m_field;
    GhostButtonSmall* m_save;
    TextLinkButton* m_replace;
    TextLinkButton* m_remove;
    PaintedText* m_problem;
};
