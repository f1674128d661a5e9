// The number a front-panel text box holds, for the boxes whose texts are converted to numbers.
#pragma once

#include "util/Rounding.h"

#include <QByteArray>
#include <QStringView>

namespace kamre::panel {

// Leading number of the text, rest ignored; a text that does not start with a number gives 0.
inline double leadingNumber(QStringView text)
{
    const QByteArray latin1 = text.toLatin1(); // characters beyond Latin-1 end the number
    return kamre::leadingNumber(latin1.constData());
}

} // namespace kamre::panel
