#pragma once

#include "core/Result.h"
#include "features/settings/SettingCard.h"

#include <QCoroTask>

#include <functional>

class AuthField;
class GhostButtonSmall;
class PaintedText;

// A text of the configuration (the model name, an endpoint): a field holding the value in use
// and "Save", with the reason under it when the value was refused.
class ConfigTextCard : public SettingCard {
    Q_OBJECT
public:
    using SaveAction = std::function<QCoro::Task<Result<void>>(QString)>;

    ConfigTextCard(QString title, QString description, QString fieldLabel, SaveAction save,
                   QWidget* parent = nullptr);
    // Shows the value in use unless the user is editing it; `locked` (set by the environment)
    // hides the field and Save.
    void show(const QString& value, bool locked, const QString& lockedNote);

    AuthField* field() const { return m_field; }
    GhostButtonSmall* saveButton() const { return m_save; }
    QString problem() const;

private:
    QCoro::Task<> save();

    SaveAction m_saveAction;
    QString m_description;
    QWidget* m_row;
    AuthField* m_field;
    GhostButtonSmall* m_save;
    PaintedText* m_problem;
};
