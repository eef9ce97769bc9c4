#pragma once
// A source of one markdown document.
#include <QString>

#include <qcoro/qcorotask.h>

namespace zorva {

class MarkdownDocumentService {
 public:
  virtual ~MarkdownDocumentService() = default;
  // The whole text of the document.
  virtual QCoro::Task<QString> loadDocument() = 0;
};

}  // namespace zorva
