// The program's command line beside Qt's own options.
#pragma once

#include <QStringList>

namespace kamre {

// The arguments without Qt's own options (-platform offscreen, -display :1, -style fusion,
// -reverse, ... with one dash or two) and their values, which the application object takes; the
// program's own parser then sees only its options and refuses anything else.
QStringList withoutQtOptions(const QStringList& arguments);

} // namespace kamre
