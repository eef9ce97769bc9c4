#pragma once

#include <QByteArray>
#include <QIcon>

namespace zorva::runner {

// Every image of an .ico file as one icon, decoded without loading the image
// plugins other than the ICO one: Qt's ICO reader sniffs its PNG entries
// with every plugin installed. Null when the file holds no readable image.
QIcon iconFromIcoFile(const QByteArray& file);

}  // namespace zorva::runner
