// The library's logging categories. Both default to information: debug lines stay off until the
// host's logging rules enable them ("org.orvo.mox.dezivuzod.debug=true").
#pragma once

#include <QLoggingCategory>

namespace Tamber
{
// "org.orvo.mox.dezivuzod": everything below the widgets.
const QLoggingCategory &libraryLogCategory();
// "org.orvo.mox.tamber_ui": the widgets and dialogs.
const QLoggingCategory &uiLogCategory();
}

#define TAMBER_LOG Tamber::libraryLogCategory
#define TAMBER_UI_LOG Tamber::uiLogCategory
