// Display text from messages with semantic mark-up (the zfxi18nd* calls).
//
// A message holding a structural element (<para>, <nl/>, <list>, <item>, <warning>) becomes rich
// text: "<html>...</html>" with para as <p>, nl as <br/>, list and item as <ul> and <li>, warning
// and strong emphasis as <b>, emphasis and interface as <i>, filename as <tt>, placeholder as
// "&lt;...&gt;"; its values are HTML-escaped and its entities and literal characters kept valid HTML.
// Any other message becomes plain text: <placeholder>x</placeholder> reads "<x>", the other
// elements leave only their content, and the entities &lt; &gt; &amp; &quot; &apos; and &#...; are
// decoded. Unknown elements leave their content in both forms, so no tag is ever shown.
#pragma once

#include <QString>
#include <QStringList>

namespace ZfMarkup
{
// The display text of a translated message, its placeholders filled with values in the same pass
// (see ZfSubstitution): text produced by decoding an entity is never taken for a placeholder.
QString resolve(const QString &message, const QStringList &values);
}
