#pragma once

#include "client/service/ProxySettings.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The proxy page of the application menu (AppMenuPageProxy): no proxy, the
// desktop's proxy, or one the user enters (HTTP, SOCKS4, SOCKS5).
class ProxyPage : public QWidget {
    Q_OBJECT
public:
    explicit ProxyPage(QWidget* parent = nullptr);

    void showSettings(const ProxySettings& settings);
    ProxySettings settings() const;
    // Shows the first problem of the entered values beside its field (focus
    // and notice); false when there is one.
    bool checkEnteredValues();

private:
    void updateEnabled();

    QCheckBox* activateProxyCheckBox;
    QRadioButton* proxyAutoSettingsCheckBox;
    QRadioButton* useManualProxySettingsCheckBox;
    QGroupBox* manualBox;
    QRadioButton* httpType;
    QRadioButton* socks4Type;
    QRadioButton* socks5Type;
    QLineEdit* hostEdit;
    QLineEdit* portEdit;
    QLineEdit* userEdit;
    QLineEdit* passwordEdit;
    QLabel* passwordLabel;
};
