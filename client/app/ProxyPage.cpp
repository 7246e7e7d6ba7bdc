/*
 * Builds the form for the proxy settings and converts between its widgets and a ProxySettings
 * value. showSettings fills the widgets, settings reads them back, and checkEnteredValues judges
 * what settings returns, so the checked values are the ones a caller receives. updateEnabled
 * derives from the check box and radio buttons which inputs can be used and whether the password
 * is shown. It runs at the end of construction, after loading, and whenever one of the connected
 * buttons toggles.
 */
#include "client/app/ProxyPage.h"

#include "client/ui/UserNotice.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(name);
    return line;
}

}  // namespace

ProxyPage::ProxyPage(QWidget* parent) : QWidget(parent) {
    setObjectName("AppMenuPageProxy");
    auto* column = new QVBoxLayout(this);
    // Radio buttons with the same parent exclude each other. The two modes therefore live in this
    // box and the three proxy types in the manual box, which keeps the two choices independent.
    auto* choiceBox = new QGroupBox("~client_header_proxy", this);
    auto* choiceColumn = new QVBoxLayout(choiceBox);
    auto* text = new QLabel("~client_text_proxy", choiceBox);
    text->setWordWrap(true);
    choiceColumn->addWidget(text);
    activateProxyCheckBox = new QCheckBox("~client_label_proxy_activate", choiceBox);
    activateProxyCheckBox->setObjectName("ActivateProxyCheckBox");
    // The desktop's settings or the entered ones: one of the two.
    proxyAutoSettingsCheckBox = new QRadioButton("~client_label_proxy_auto", choiceBox);
    proxyAutoSettingsCheckBox->setObjectName("ProxyAutoSettingsCheckBox");
    proxyAutoSettingsCheckBox->setChecked(true);
    useManualProxySettingsCheckBox = new QRadioButton("~client_label_proxy_manual", choiceBox);
    useManualProxySettingsCheckBox->setObjectName("UseManualProxySettingsCheckBox");
    choiceColumn->addWidget(activateProxyCheckBox);
    auto* choices = new QVBoxLayout;
    // Indents the two modes by the check box's indicator plus 8 pixels, so they read as
    // subordinate to it; an indicator 13 wide gives 21.
    choices->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8, 0, 0, 0);
    choices->addWidget(proxyAutoSettingsCheckBox);
    choices->addWidget(useManualProxySettingsCheckBox);
    choiceColumn->addLayout(choices);
    column->addWidget(choiceBox);

    manualBox = new QGroupBox("~client_header_proxy_manual", this);
    auto* form = new QFormLayout(manualBox);
    auto* types = new QHBoxLayout;
    httpType = new QRadioButton("~client_label_proxy_type_standard", manualBox);
    httpType->setObjectName("ProxyTypHTTPCheckBox");
    httpType->setChecked(true);
    socks4Type = new QRadioButton("~client_label_proxy_type_socks4", manualBox);
    socks4Type->setObjectName("ProxyTypSOCKS4CheckBox");
    socks5Type = new QRadioButton("~client_label_proxy_type_socks5", manualBox);
    socks5Type->setObjectName("ProxyTypSOCKS5CheckBox");
    for (QRadioButton* type : {httpType, socks4Type, socks5Type}) types->addWidget(type);
    form->addRow("~client_label_proxy_type", types);
    hostEdit = edit("ProxHostEdit", manualBox);
    portEdit = edit("ProxyPortEdit", manualBox);
    userEdit = edit("ProxyUsernameEdit", manualBox);
    passwordEdit = edit("ProxyPasswordEdit", manualBox);
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow("~client_label_proxy_host", hostEdit);
    form->addRow("~client_label_proxy_port", portEdit);
    form->addRow("~client_label_proxy_user", userEdit);
    // The label is created by hand because updateEnabled has to hide it together with its field.
    passwordLabel = new QLabel("~client_label_proxy_password", manualBox);
    form->addRow(passwordLabel, passwordEdit);
    column->addWidget(manualBox);
    column->addStretch();

    // The automatic mode needs no connection of its own: the two modes exclude each other, so
    // selecting it toggles this button too.
    connect(useManualProxySettingsCheckBox, &QRadioButton::toggled, this, &ProxyPage::updateEnabled);
    connect(activateProxyCheckBox, &QCheckBox::toggled, this, &ProxyPage::updateEnabled);
    // SOCKS4 knows no password.
    connect(socks4Type, &QRadioButton::toggled, this, &ProxyPage::updateEnabled);
    // The defaults were checked before the connections existed, so the first state has to be
    // applied explicitly.
    updateEnabled();
}

// The manual box needs both conditions: with the proxy active but the automatic mode chosen, the
// modes can be changed while the manual fields stay disabled. Hiding the password leaves its text
// in the field, so switching from SOCKS4 to SOCKS5 brings it back.
void ProxyPage::updateEnabled() {
    const bool active = activateProxyCheckBox->isChecked();
    proxyAutoSettingsCheckBox->setEnabled(active);
    useManualProxySettingsCheckBox->setEnabled(active);
    manualBox->setEnabled(active && useManualProxySettingsCheckBox->isChecked());
    passwordEdit->setVisible(!socks4Type->isChecked());
    passwordLabel->setVisible(!socks4Type->isChecked());
}

void ProxyPage::showSettings(const ProxySettings& settings) {
    activateProxyCheckBox->setChecked(settings.active);
    (settings.autoconfig ? proxyAutoSettingsCheckBox : useManualProxySettingsCheckBox)->setChecked(true);
    // Qt ignores unchecking the selected button of an exclusive group; the one set to true clears
    // the others. Going from SOCKS4 to SOCKS5, the first call has no effect and the second moves
    // the selection.
    socks4Type->setChecked(settings.type == ProxyType::Socks4);
    socks5Type->setChecked(settings.type == ProxyType::Socks5);
    // An unset type is shown as HTTP, so reading the page back returns Http rather than Unset.
    httpType->setChecked(settings.type == ProxyType::Http || settings.type == ProxyType::Unset);
    hostEdit->setText(settings.host);
    portEdit->setText(settings.port);
    userEdit->setText(settings.user);
    passwordEdit->setText(settings.password);
    updateEnabled();
}

// Host and port lose surrounding spaces, so " 8080 " becomes "8080". User and password are
// returned exactly as typed, since a space can belong to them.
ProxySettings ProxyPage::settings() const {
    ProxySettings entered;
    entered.active = activateProxyCheckBox->isChecked();
    entered.autoconfig = proxyAutoSettingsCheckBox->isChecked();
    entered.type = socks4Type->isChecked()   ? ProxyType::Socks4
                   : socks5Type->isChecked() ? ProxyType::Socks5
                                             : ProxyType::Http;
    entered.host = hostEdit->text().trimmed();
    entered.port = portEdit->text().trimmed();
    entered.user = userEdit->text();
    // Text left in the hidden password field is not handed out for SOCKS4.
    entered.password = socks4Type->isChecked() ? QString() : passwordEdit->text();
    return entered;
}

// Only the first problem is reported, so several wrong fields are corrected one call at a time.
// Any problem not about host or port leads to the password field.
bool ProxyPage::checkEnteredValues() {
    const QList<ProxySettingsProblem> problems = settings().problems();
    if (problems.isEmpty()) return true;
    const ProxySettingsProblem& first = problems.first();
    QLineEdit* field = first.field == ProxySettingsProblem::Field::Host   ? hostEdit
                       : first.field == ProxySettingsProblem::Field::Port ? portEdit
                                                                          : passwordEdit;
    field->setFocus();
    showUserNotice(first.message);
    return false;
}
