/*
 * Builds a small label over a rounded field box that holds a line edit. A secret field also gets
 * an eye button and starts hidden. setRevealed switches the echo mode, the icon and the tooltip
 * together.
 */
#include "features/main/AuthField.h"

#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "features/main/FieldBox.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kFieldHeight = 42;
} // namespace

AuthField::AuthField(QString label, bool secret, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label)) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new PaintedText(
        m_label, theme.ui(12, {.color = pal.secondaryText, .weight = QFont::Medium}), 1, this));

    auto* box = new FieldBox(kFieldHeight, this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(6);
    m_edit = box->addEdit(14);
    // The edit's object name is the label text, so findChild can locate it by that text.
    m_edit->setObjectName(m_label);
    row->addWidget(m_edit, 1);
    if (secret) {
        m_edit->setEchoMode(QLineEdit::Password);
        m_eye = new IconButton(
            OverlayIcon::eye, 28, QStringLiteral("Show password"),
            [this] { setRevealed(!m_revealed); }, false, box);
        // Out of the Tab chain, so that Tab goes from field to field.
        m_eye->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_eye);
        // Sets the hidden state's eyeOff icon and tooltip, replacing the eye icon the button was
        // created with.
        setRevealed(false);
    }
    layout->addWidget(box);
}

QString AuthField::text() const {
    return m_edit->text();
}

void AuthField::setRevealed(bool revealed) {
    // A non-secret field has no eye button, so the call does nothing and revealed stays false.
    if (!m_eye)
        return;
    m_revealed = revealed;
    m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows the field's state: an open eye while the text is visible.
    m_eye->setIcon(revealed ? OverlayIcon::eye : OverlayIcon::eyeOff);
    m_eye->setToolTip(revealed ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}
