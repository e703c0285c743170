#include "platform/qt/edit_field.h"

#include <QWidget>

namespace zorvan {

// Both kinds of field are widgets that implement the interface besides.
EditField* EditFieldOf(QWidget* widget) { return dynamic_cast<EditField*>(widget); }

const EditField* EditFieldOf(const QWidget* widget) { return dynamic_cast<const EditField*>(widget); }

}  // namespace zorvan
