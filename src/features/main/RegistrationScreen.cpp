/*
 * Shows a two-column page for creating an account or signing in: a panel on the left and a
 * scrolling, centred form on the right. One flag, m_signInMode, decides the texts, which fields
 * are shown and which service call submit makes. toggleMode flips the flag, and refresh sets every
 * text and visibility from the current state. submit uses m_busy to refuse a second run, awaits
 * the auth service, then either shows an error or hands over through onAuthenticated.
 */
#include "features/main/RegistrationScreen.h"

#include "controls/ClearScrollArea.h"
#include "controls/GradientButton.h"
#include "controls/PaintedText.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "features/main/FlowingPathsPanel.h"
#include "features/main/SocialButton.h"
#include "services/stores/AuthService.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

const QString RegistrationScreen::kSaveFailed =
    QStringLiteral("Could not save your account locally. Please try again.");
// Replaces the primary button's label while a submit is awaiting.
const QString RegistrationScreen::kBusyLabel = QStringLiteral("Please wait...");

namespace {

constexpr int kFormWidth = 360;

// Shows or hides, unless it is so already: showing even a shown widget lays its parent out
// again, at once, while the screen is still being built.
void setShown(QWidget* widget, bool shown) {
    // Compares against visibility relative to the parent, so the check works before the screen
    // itself has been shown.
    if (widget->isVisibleTo(widget->parentWidget()) != shown)
        widget->setVisible(shown);
}

// A hairline on each side of the word "OR".
class OrDivider : public QWidget {
public:
    explicit OrDivider(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::dark();
        const TextStyle style = theme.ui(11, {.color = theme.palette.muted});
        QPainter p(this);
        const QString word = QStringLiteral("OR");
        const QFontMetricsF fm(style.font());
        // The word's room includes 12 pixels of clearance on each side. At width 360 with a
        // 20-pixel word, the lines run from 0 to 158 and from 202 to 360.
        const qreal wordWidth = fm.horizontalAdvance(word) + 24;
        const qreal mid = height() / 2.0;
        p.setPen(QPen(theme.palette.hairline, 1));
        p.drawLine(QPointF(0, mid), QPointF((width() - wordWidth) / 2, mid));
        p.drawLine(QPointF((width() + wordWidth) / 2, mid), QPointF(width(), mid));
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, word);
    }
};

// The line under the form; pressing anywhere on it switches the mode.
class ModeLink : public ClickableControl {
public:
    ModeLink(Action action, QWidget* parent)
        : ClickableControl(parent) {
        setAction(std::move(action));
        setFixedHeight(24);
    }
    void setTexts(QString lead, QString link) {
        m_lead = std::move(lead);
        m_link = std::move(link);
        setAccessibleName(m_lead + m_link);
        update();
    }
    QString text() const { return m_lead + m_link; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::dark();
        const TextStyle lead = theme.ui(13, {.color = theme.palette.secondaryText});
        const TextStyle link =
            theme.ui(13, {.color = theme.palette.accent, .weight = QFont::DemiBold});
        const QFontMetricsF leadMetrics(lead.font());
        const QFontMetricsF linkMetrics(link.font());
        const qreal leadWidth = leadMetrics.horizontalAdvance(m_lead);
        const qreal total = leadWidth + linkMetrics.horizontalAdvance(m_link);
        // Lead and link are measured in their own fonts and then centred together as one line.
        const qreal left = (width() - total) / 2;
        QPainter p(this);
        p.setFont(lead.font());
        p.setPen(lead.color);
        // Each box is a pixel or two wider than the measured text, so rounding in the measurement
        // does not cut off the last glyph.
        p.drawText(QRectF(left, 0, leadWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_lead);
        p.setFont(link.font());
        // On hover the link colour moves up to 30% of the way toward the primary text colour.
        p.setPen(Palette::mix(link.color, theme.palette.primaryText, 0.3 * hoverAmount()));
        p.drawText(QRectF(left + leadWidth, 0, total - leadWidth + 2, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m_link);
    }

private:
    QString m_lead;
    QString m_link;
};

} // namespace

RegistrationScreen::RegistrationScreen(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("RegistrationScreen"));
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_panel = new FlowingPathsPanel(this);
    // Stretch factors 5 and 4 give the panel five ninths of the width and the form column the
    // other four.
    row->addWidget(m_panel, 5);

    auto* scroll = new ClearScrollArea(this);
    row->addWidget(scroll, 4);

    auto* host = new QWidget(scroll);
    auto* centring = new QHBoxLayout(host);
    centring->setContentsMargins(32, 24, 32, 24);
    auto* form = new QWidget(host);
    form->setMaximumWidth(kFormWidth);
    centring->addStretch(1);
    // The form's stretch of 100, against 1 on each side, makes it take the width up to kFormWidth;
    // past 360 pixels the side stretches share the rest and keep the form centred.
    centring->addWidget(form, 100);
    centring->addStretch(1);
    scroll->setContent(host);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretches above and below centre the form vertically when it is shorter than the view.
    layout->addStretch(1);
    m_title =
        new PaintedText(QString(), theme.display(28, QFont::DemiBold, pal.primaryText), 1, form);
    layout->addWidget(m_title);
    layout->addSpacing(8);
    m_subtitle = new PaintedText(QString(), theme.ui(14, {.color = pal.secondaryText}), 0, form);
    layout->addWidget(m_subtitle);
    layout->addSpacing(20);

    // Shown for the look of the form; there is no provider to sign in with.
    const auto nothing = [] {};
    m_continue = {new SocialButton(OverlayIcon::letterG, QStringLiteral("Continue with Google"),
                                   nothing, form),
                  new SocialButton(OverlayIcon::codeBracket, QStringLiteral("Continue with GitHub"),
                                   nothing, form)};
    for (ClickableControl* button : m_continue) {
        layout->addWidget(button);
        layout->addSpacing(8);
    }
    layout->addSpacing(4);
    layout->addWidget(new OrDivider(form));
    layout->addSpacing(12);

    m_fullName = new AuthField(QStringLiteral("Full Name"), false, form);
    m_email = new AuthField(QStringLiteral("Email Address"), false, form);
    m_password = new AuthField(QStringLiteral("Password"), true, form);
    m_confirm = new AuthField(QStringLiteral("Confirm Password"), true, form);
    // Enter in any of the four fields submits, the same as the primary button.
    for (AuthField* field : {m_fullName, m_email, m_password, m_confirm}) {
        layout->addWidget(field);
        layout->addSpacing(10);
        connect(field->edit(), &QLineEdit::returnPressed, this,
                [this] { async::startDetached(submit(), "sign in"); });
    }
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    m_errorText = new PaintedText(QString(), theme.ui(13, {.color = pal.danger}), 0, form);
    layout->addWidget(m_errorText);
    layout->addSpacing(6);
    m_primary = new GradientButton(
        QString(), [this] { async::startDetached(submit(), "sign in"); }, {}, true, 48, form);
    layout->addWidget(m_primary);
    layout->addSpacing(4);
    m_modeLink = new ModeLink([this] { toggleMode(); }, form);
    layout->addWidget(m_modeLink);
    layout->addStretch(1);

    // Sets every text and visibility for the starting mode before the first show.
    refresh();
}

RegistrationScreen::~RegistrationScreen() = default;

QString RegistrationScreen::title() const {
    return m_signInMode ? QStringLiteral("Welcome back") : QStringLiteral("Get started");
}

QString RegistrationScreen::subtitle() const {
    return m_signInMode ? QStringLiteral("Sign in to your Vellaro account")
                        : QStringLiteral("Create your account to get started");
}

QString RegistrationScreen::primaryLabel() const {
    if (m_busy)
        return kBusyLabel;
    return m_signInMode ? QStringLiteral("Sign In") : QStringLiteral("Create Account");
}

QString RegistrationScreen::modeLinkText() const {
    // The cast holds because m_modeLink is only ever the ModeLink made in the constructor.
    return static_cast<ModeLink*>(m_modeLink)->text();
}

void RegistrationScreen::toggleMode() {
    m_signInMode = !m_signInMode;
    // An error from the other mode is cleared so it does not appear under the wrong form.
    m_error.reset();
    refresh();
}

QCoro::Task<> RegistrationScreen::submit() {
    // A second submit, from Enter or a click, is ignored while one is awaiting; refresh below also
    // disables the button.
    if (m_busy)
        co_return;
    m_busy = true;
    m_error.reset();
    refresh();

    // The screen can be destroyed while the service works; self turns null if it is.
    QPointer<RegistrationScreen> self(this);
    AuthService& auth = m_inputs.auth;
    std::optional<AuthResult> result;
    try {
        // Sign-in sends only the email and password; registration also sends the name and the
        // confirmation.
        if (m_signInMode)
            result = co_await auth.signIn(m_email->text(), m_password->text());
        else
            result = co_await auth.registerAccount(m_fullName->text(), m_email->text(),
                                                   m_password->text(), m_confirm->text());
    } catch (const std::exception&) {
        // Below: the screen may be gone by now.
    }
    if (!self)
        co_return;
    m_busy = false;
    // No result means the call threw. The user then sees kSaveFailed rather than the exception's
    // own text.
    if (!result) {
        m_error = kSaveFailed;
        refresh();
        co_return;
    }
    if (result->success()) {
        // Refreshes first, so the button leaves its busy label before control is handed over.
        refresh();
        // The main flow replaces this screen from here; nothing of it is touched after.
        m_inputs.onAuthenticated();
        co_return;
    }
    // A result that is not a success carries a message, and that message is shown as the error.
    m_error = result->message();
    refresh();
}

void RegistrationScreen::refresh() {
    m_title->setText(title());
    m_subtitle->setText(subtitle());
    // Name and confirmation fields appear only when creating an account.
    setShown(m_fullName, !m_signInMode);
    setShown(m_confirm, !m_signInMode);
    m_errorText->setText(m_error.value_or(QString()));
    setShown(m_errorText, m_error.has_value());
    m_primary->setLabel(primaryLabel());
    // The button stays disabled while busy, in line with the guard at the top of submit.
    m_primary->setButtonEnabled(!m_busy);
    static_cast<ModeLink*>(m_modeLink)
        ->setTexts(m_signInMode ? QStringLiteral("Don't have an account? ")
                                : QStringLiteral("Already have an account? "),
                   m_signInMode ? QStringLiteral("Create one") : QStringLiteral("Sign In"));
}

void RegistrationScreen::showEvent(QShowEvent*) {
    // Ready to type into the first field.
    AuthField* first = m_signInMode ? m_email : m_fullName;
    // Focus is set only when nothing inside the screen has had it yet, so showing the screen again
    // keeps the user's last field.
    if (!focusWidget())
        first->edit()->setFocus(Qt::OtherFocusReason);
}

void RegistrationScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole screen with the theme background behind both columns.
    p.fillRect(rect(), AppTheme::dark().palette.background);
}
