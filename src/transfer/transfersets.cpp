#include "transfer/transfersets.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "transfer/createtransferset.h"
#include "transfer/formparts.h"
#include "transfer/retrievetransferset.h"

namespace hl::transfer {

TransferSetsDialog::TransferSetsDialog(ScreenServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setUpForm(*this, QStringLiteral("transferset"), QStringLiteral("Transfer Sets"), true);
    auto* lay = new QVBoxLayout(this);
    auto* text = wrappedText(QStringLiteral("Creating a transfer set allows you to easily transfer collections from one "
                                          "computer to another.  Use the Create a Transfer Set button below to create a "
                                          "set or the Retrieve a Transfer set button to retrieve a set."), this);
    text->setObjectName(QStringLiteral("lblTransfer"));
    lay->addWidget(text);
    m_create = dialogButton(this, QStringLiteral("cmdCreate"), QStringLiteral("Create a Transfer Set"));
    m_retrieve = dialogButton(this, QStringLiteral("cmdRetrieve"), QStringLiteral("Retrieve a Transfer Set"));
    lay->addLayout(formRow({m_create, m_retrieve}, {closeButton(this)}));
    onClick(m_create, QStringLiteral("transferset.cmdCreate"), [this] {
                CreateTransferSetDialog create(m_services, this);
                create.exec();
                accept();
            });
    onClick(m_retrieve, QStringLiteral("transferset.cmdRetrieve"), [this] {
                RetrieveTransferSetDialog retrieve(m_services, this);
                retrieve.exec();
                accept();
            });
}

} // namespace hl::transfer
