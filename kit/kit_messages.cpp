#include "kit/kit_messages.h"

namespace kit {

namespace {

using enum KitMessage;

constexpr rt::MessageEntry<KitMessage> english[] = {
    {usage,
     "usage: discmenu-kit menu MENU-FOLDER\n"
     "       discmenu-kit preview MENU-FOLDER -o PNG-FOLDER\n"
     "       discmenu-kit brand MENU-FOLDER DISC-FOLDER [--programs FOLDER]\n"
     "       discmenu-kit check DISC-FOLDER [--art ART-FOLDER]\n"
     "       discmenu-kit image DISC-FOLDER -o IMAGE.iso [--label NAME] [--force] [--art ART-FOLDER]\n"
     "       discmenu-kit sign DISC-FOLDER --cert CERT.pem --key KEY.pem [--password-file FILE] [--timestamp URL]\n"
     "\n"
     "menu    starts a menu folder from the program's own menu: its pictures, and menu.txt with the two web\n"
     "        addresses and the intro window's caption, to replace with the publisher's\n"
     "preview draws the menu as a reader will see it, plain and with each button lit, into PNG files\n"
     "brand   makes the menu file from the menu folder and puts it, with the programs beside this kit,\n"
     "        into the disc folder\n"
     "check   reads the folder as the Linux and Windows programs would and prints one line per finding;\n"
     "        the exit status is 1 when a reader would meet an error\n"
     "image   builds an ISO 9660 image with Joliet and Rock Ridge through xorriso, after a passing check,\n"
     "        with autorun.inf (when discmenu.exe is there) and an autorun script (when discmenu is there)\n"
     "sign    Authenticode-signs discmenu.exe through osslsigncode (SHA-256) with the publisher's RSA\n"
     "        certificate and key; the key's password is read from FILE, --timestamp names an RFC 3161 server\n"
     "--programs the folder holding discmenu and discmenu.exe, when the kit is not beside them\n"
     "--art   the folder of menu pictures the program was built with (DISCMENU_ART_DIR), to check them\n"},
    {needsValue, "{0} needs a value"},
    {unknownOption, "unknown option {0}"},
    {noCommand, "no command given"},
    {brandTakesTwoFolders, "brand takes a menu folder and a disc folder"},
    {oneCommandAndOneFolder, "give one command and one folder"},
    {signNeedsCertificateAndKey, "sign needs --cert CERT.pem and --key KEY.pem"},
    {signTakesNoOtherOptions, "sign takes no -o, --label, --force or --art"},
    {signingOptionsAreForSign, "--cert, --key, --password-file and --timestamp are for sign"},
    {programsIsForBrand, "--programs is for brand"},
    {takesNoOptions, "{0} takes no options"},
    {previewNeedsOutput, "preview needs -o PNG-FOLDER and takes nothing else"},
    {checkTakesNoOutput, "check takes no -o, --label or --force"},
    {imageNeedsOutput, "image needs -o IMAGE.iso"},
    {unknownCommand, "unknown command {0}"},
    {startedMenuFolder, "started {0} from the program's own menu: replace its pictures and edit {1}"},
    {drewMenu, "drew the menu into {0}: plain.png, and button1.png .. button5.png with each button lit"},
    {putMenuFile, "put {0} into {1}; check it with: discmenu-kit check {1}"},
    {checking, "checking {0}"},
};

constexpr rt::MessageEntry<KitMessage> simplifiedChinese[] = {
    {usage,
     "用法：discmenu-kit menu 菜单文件夹\n"
     "      discmenu-kit preview 菜单文件夹 -o PNG文件夹\n"
     "      discmenu-kit brand 菜单文件夹 光盘文件夹 [--programs 文件夹]\n"
     "      discmenu-kit check 光盘文件夹 [--art 图片文件夹]\n"
     "      discmenu-kit image 光盘文件夹 -o 映像.iso [--label 卷标] [--force] [--art 图片文件夹]\n"
     "      discmenu-kit sign 光盘文件夹 --cert 证书.pem --key 密钥.pem [--password-file 文件] [--timestamp 网址]\n"
     "\n"
     "menu    以程序自带的菜单新建一个菜单文件夹：其中的图片，以及写有两个网址和片头窗口标题的\n"
     "        menu.txt，供出版者替换为自己的\n"
     "preview 按读者所见画出菜单，分为不点亮和逐个点亮按钮的几种，存为 PNG 文件\n"
     "brand   用菜单文件夹生成菜单文件，并与本工具旁的程序一起放进光盘文件夹\n"
     "check   按 Linux 和 Windows 程序的读法检查文件夹，每项结果占一行；\n"
     "        读者会遇到错误时退出状态为 1\n"
     "image   检查通过后，用 xorriso 生成带 Joliet 和 Rock Ridge 的 ISO 9660 映像，\n"
     "        并加上 autorun.inf（有 discmenu.exe 时）和 autorun 脚本（有 discmenu 时）\n"
     "sign    用出版者的 RSA 证书和密钥，通过 osslsigncode 为 discmenu.exe 加 Authenticode 签名\n"
     "        （SHA-256）；密钥的密码从“文件”读取，--timestamp 指定 RFC 3161 时间戳服务器\n"
     "--programs 本工具旁没有 discmenu 和 discmenu.exe 时，存放它们的文件夹\n"
     "--art   程序构建时所用的菜单图片文件夹（DISCMENU_ART_DIR），用于检查这些图片\n"},
    {needsValue, "{0} 需要一个值"},
    {unknownOption, "未知的选项 {0}"},
    {noCommand, "没有给出命令"},
    {brandTakesTwoFolders, "brand 需要一个菜单文件夹和一个光盘文件夹"},
    {oneCommandAndOneFolder, "请给出一个命令和一个文件夹"},
    {signNeedsCertificateAndKey, "sign 需要 --cert 证书.pem 和 --key 密钥.pem"},
    {signTakesNoOtherOptions, "sign 不接受 -o、--label、--force 或 --art"},
    {signingOptionsAreForSign, "--cert、--key、--password-file 和 --timestamp 只用于 sign"},
    {programsIsForBrand, "--programs 只用于 brand"},
    {takesNoOptions, "{0} 不接受选项"},
    {previewNeedsOutput, "preview 需要 -o PNG文件夹，且不接受其他选项"},
    {checkTakesNoOutput, "check 不接受 -o、--label 或 --force"},
    {imageNeedsOutput, "image 需要 -o 映像.iso"},
    {unknownCommand, "未知的命令 {0}"},
    {startedMenuFolder, "已用程序自带的菜单建立 {0}：请替换其中的图片并编辑 {1}"},
    {drewMenu, "已把菜单画进 {0}：plain.png，以及逐个点亮按钮的 button1.png .. button5.png"},
    {putMenuFile, "已把 {0} 放进 {1}；检查它：discmenu-kit check {1}"},
    {checking, "正在检查 {0}"},
};

}  // namespace

std::span<const rt::MessageEntry<KitMessage>> kitMessageTable(rt::Language language) {
    if (language == rt::Language::simplifiedChinese) return simplifiedChinese;
    return english;
}

std::string kitText(rt::Language language, KitMessage message, std::span<const std::string> arguments) {
    return rt::fillPlaceholders(rt::textOf(kitMessageTable(language), message), arguments);
}

}  // namespace kit
