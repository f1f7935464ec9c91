#include "AdminWindows.h"

#include "AboutBox.h"
#include "ui/WindowRegistry.h"

namespace admin {

void registerWindows(WindowRegistry &registry, TDmFitox &)
{
    using Kind = WindowRegistry::Kind;
    registry.add({QStringLiteral("AboutBox"), Kind::Modal,
                  [](QWidget *parent) { return new TAboutBox(parent); },
                  {QStringLiteral("About1")}, QString(), {}, {}});
}

} // namespace admin
