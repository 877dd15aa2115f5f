// A style named "frostel", provided by a static style plugin so that QStyleFactory gives it its name
// the way it names installed styles.
#pragma once

#include <QCommonStyle>
#include <QStylePlugin>

class FrostelStyle : public QCommonStyle
{
    Q_OBJECT
};

class FrostelStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "frostelstyle.json")
public:
    QStyle *create(const QString &key) override
    {
        return key.compare(QLatin1String("frostel"), Qt::CaseInsensitive) == 0 ? new FrostelStyle : nullptr;
    }
};
