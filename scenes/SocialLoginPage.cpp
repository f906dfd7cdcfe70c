/*
 * Shows a login form and reports its outcome through one of two callbacks. Login, cancel, the
 * menu's back key and the page's destruction share one Answer, and whichever sets its flag first
 * decides. The login and cancel handlers set the flag before destroying the page, so the destroy
 * hook then only takes the page off the menu's back list.
 */
#include "scenes/SocialLoginPage.h"

#include <memory>

#include "core/TextChecks.h"
#include "engine/Object.h"
#include "menus/InitMenuScript.h"
#include "scenes/KeyActions.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

namespace {

// The answer given once: the first of submit, cancel or the page's end wins.
struct Answer {
  SocialSubmit submit;
  std::function<void()> cancel;
  bool given = false;
};

}  // namespace

void openSocialLoginPage(SocialSubmit submit, std::function<void()> cancel) {
  // Shared ownership, because the handlers and the destroy hook outlive this function and must all
  // see the same flag.
  auto answer = std::make_shared<Answer>(Answer{std::move(submit), std::move(cancel)});
  engine::Object* page = ui::window("socialLoginPage", nullptr, {620, 640}, "Social login", ui::Shown::Yes);
  engine::Object* panel = page->findChild("Panel");
  caption(panel, "Caption", {0, -170}, {560, 40}, "Log in to the social network", 24, ui::kMuted);
  engine::InputField* user = ui::input("UserId", panel, {0, -95}, {520, 76}, "User id", engine::ContentType::Standard,
                                       static_cast<int>(kMaxNameCharacters));
  engine::InputField* password = ui::input("Password", panel, {0, -5}, {520, 76}, "Password",
                                           engine::ContentType::Password, static_cast<int>(kMaxPasswordBytes));
  const auto logIn = [answer, user, password, page] {
    if (answer->given) return;
    answer->given = true;
    // Copied out before the page is destroyed, since the input fields belong to it.
    const std::string id = user->text(), secret = password->text();
    engine::Object::destroy(page);
    if (answer->submit) answer->submit(id, secret);
  };
  const auto cancelled = [answer, page] {
    if (answer->given) return;
    answer->given = true;
    engine::Object::destroy(page);
    if (answer->cancel) answer->cancel();
  };
  onClick(ui::button("LoginButton", panel, {0, 110}, {360, 90}, ArtId::ButtonBlue, "LOG IN", 32), logIn);
  onClick(ui::button("CancelButton", panel, {0, 220}, {220, 64}, ArtId::ButtonRed, "CANCEL", 24), cancelled);
  page->addComponent<ReturnSubmits>(logIn, std::vector{user, password});
  // Over the menu the back key cancels the page, before anything of the menu's.
  if (InitMenuScript* menu = InitMenuScript::Instance()) menu->addBackClosable(page, cancelled);
  page->addComponent<DestroyHook>([answer, page] {
    if (InitMenuScript* menu = InitMenuScript::Instance()) menu->removeBackClosable(page);
    // Still unanswered here means something other than the handlers destroyed the page, such as a
    // scene change; that counts as a cancel.
    if (answer->given) return;
    answer->given = true;
    if (answer->cancel) answer->cancel();
  });
}

}  // namespace ludo::scenes
