// The page of one component of the configuration module: a grid of group sections.
#pragma once

#include <QList>
#include <QWidget>

namespace QGpgME
{
class CryptoConfigComponent;
}

namespace Tamber
{
class CryptoConfigGroupGUI;
class CryptoConfigModule;

class CryptoConfigComponentGUI : public QWidget
{
public:
    CryptoConfigComponentGUI(CryptoConfigModule *module, QGpgME::CryptoConfigComponent *component, QWidget *parent = nullptr);

    // Whether some option was written.
    bool save();
    void load();
    void defaults();

private:
    QGpgME::CryptoConfigComponent *const mComponent;
    QList<CryptoConfigGroupGUI *> mGroupGUIs;
};
}
