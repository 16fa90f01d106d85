#include "common/centre_window.h"

#include "runtime/application.h"

void centreWindow(rt::Form& form) {
    const rt::Application& app = form.app();
    form.setLeft((app.screenWidth(form) - form.Width()) / 2);
    form.setTop((app.screenHeight(form) - form.Height()) / 2);
}
