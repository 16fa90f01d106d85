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
    {severityOk, "ok"},
    {severityNote, "note"},
    {severityWarning, "warning"},
    {severityError, "error"},
    {oneError, "{0} error"},
    {errors, "{0} errors"},
    {oneWarning, "{0} warning"},
    {warnings, "{0} warnings"},
    {summaryNoError, "{0}, {1}: a reader meets no error"},
    {summaryError, "{0}, {1}: a reader would meet an error"},
    {topicCommandIniOnLinux, "command.ini on Linux"},
    {topicCommandIniOnWindows, "command.ini on Windows"},
    {topicLinuxProgram, "Linux program"},
    {topicWindowsProgram, "Windows program"},
    {topicPrograms, "programs"},
    {topicCatalogue, "catalogue"},
    {topicCatalogueOnLinux, "catalogue on Linux"},
    {topicCatalogueOnWindows, "catalogue on Windows"},
    {topicMenu, "menu"},
    {topicIntro, "intro"},
    {topicIntroPicture, "intro picture"},
    {topicIntroSound, "intro sound"},
    {topicIntroOnLinux, "intro on Linux"},
    {topicIntroOnWindows, "intro on Windows"},
    {topicNames, "names"},
    {topicSize, "size"},
    {topicArt, "art {0}"},
    {opensFileManager, "opens the disc folder in the file manager through {0}"},
    {windowsProgramOnLinux,
     "{0} is a Windows program: on Linux it starts only where Wine runs Windows programs, else the button shows an "
     "error"},
    {noLinuxProgram, "{0} is there but is no Linux program that may be run"},
    {noLinuxProgramRunBit, "{0} is there but is no Linux program that may be run (its run bit is not set)"},
    {startsWith, "starts {0} with {1}"},
    {noArguments, "no arguments"},
    {quotedArguments, "arguments{0}"},
    {theArguments, "the arguments: {0}"},
    {opensExplorerWith, "opens the disc folder in explorer.exe with {0}"},
    {firstButtonFails, "the menu's first button fails: {0}"},
    {noProgramNamedBy, "no program on the disc is named by \"{0}\""},
    {commandIniMissing, "missing: the menu's first button and every key show an error instead of the disc's content"},
    {menuCannotReadIt, "the menu cannot read it: {0}"},
    {foundAs, "found as {0}, "},
    {savedAs, "{0}saved as {1}; the item read is \"{2}\""},
    {withByteOrderMark, "{0} with a byte order mark"},
    {legacyCodePage, "{0}, the readers' legacy code page"},
    {mayBeRun, "{0} may be run"},
    {noLinuxMenuProgram, "no {0} that may be run: Linux readers get no menu"},
    {isAWindowsProgram, "{0} is a Windows program"},
    {noWindowsMenuProgram, "no {0}: Windows readers get no menu"},
    {noMenuProgramForAnyReader, "the disc has no menu program for any reader"},
    {catalogueMissing, "{0} is missing: the menu's catalogue button shows an error"},
    {catalogueNoLinuxProgram, "{0} is no Linux program that may be run: the catalogue button shows an error"},
    {catalogueIsLinuxProgram, "{0} is a Linux program: the catalogue button shows an error on Windows"},
    {catalogueNotStartable, "{0} {1}: the catalogue button shows an error"},
    {everyWindowsDecodes, "{0}; every Windows from 7 on decodes it"},
    {streamNotVerified, "{0}; not verified on Windows: {1}"},
    {streamOnWindows, "{0}; {1}"},
    {pictureScaledDown,
     "{0}x{1} is larger than the {2} video area and is scaled down to fit; make it at most that size to show it sharp"},
    {pictureFits, "fits the {0} video area, shown at its own size"},
    {introMissing, "{0} is missing: the menu comes at once, with no intro"},
    {introCannotBeOpened, "{0} cannot be opened ({1}): the menu comes at once, with no intro"},
    {introFacts, "{0}, {1}, {2}, {3}"},
    {playerCannotPlay, "the program's player cannot play it: the menu comes at once, with no intro"},
    {mediaFoundationOpens, "Media Foundation opens {0} files named .avi"},
    {containerNotVerified, "not verified: {0} {1}"},
    {windowsDoesNotRead, "Windows 7 and later do not read {0} files without added software"},
    {introHasNoPicture, "it has no picture: the intro window stays black while it plays"},
    {noMenuFile, "no {0}: the programs show their own menu and addresses"},
    {menuFileCannotBeUsed, "{0} cannot be used: {1}"},
    {menuIconKept, "{0}: the intro window and the disc keep the program's own icon"},
    {menuFileShows, "{0}: the pictures show at the menu's sizes; home page {1}, education site {2}"},
    {menuFileShowsCaption,
     "{0}: the pictures show at the menu's sizes; home page {1}, education site {2}, caption {3}"},
    {programReadsNoMenuFile, "{0} reads no menu file: it is older than the menu's version {1}"},
    {menuFileForOtherVersion,
     "{0} is version {1}, the menu file was made for {2}: make it again with this program's kit (discmenu-kit brand)"},
    {folderCannotBeRead, "cannot be read: {0}"},
    {differsOnlyInCase, "differs from {0} only in letter case: Windows readers see only one of them"},
    {linkIsAbsolute, "{0}, an absolute path: on a reader's machine it leads to another file or none"},
    {linkLeadsOutside, "{0}, outside the disc folder: on the disc it leads nowhere"},
    {linkUnseenOnWindows, "{0}, which Windows readers do not see"},
    {neitherFileNorFolder, "is neither a file nor a folder, and no disc can hold it"},
    {fileCannotBeRead, "cannot be read, so no image can hold it"},
    {namesFit, "{0} files in {1} folders; every name fits Joliet and Windows, none differ only in case"},
    {moreThanADvd, "{0} is more than a DVD holds ({1})"},
    {needsADvd, "{0} needs a DVD ({1}): a CD holds {2}"},
    {fitsACd, "{0} fits a CD ({1})"},
    {missingFrom, "missing from {0}"},
    {pictureNotOfFormat, "is not a {0}; the menu needs a {0} of {1}"},
    {pictureNotOfFormatBecause, "is not a {0} ({2}); the menu needs a {0} of {1}"},
    {pictureOfWrongSize, "is {0}; the menu needs {1}"},
    {pictureAsNeeded, "{0}, {1}"},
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
    {severityOk, "正常"},
    {severityNote, "提示"},
    {severityWarning, "警告"},
    {severityError, "错误"},
    {oneError, "{0} 个错误"},
    {errors, "{0} 个错误"},
    {oneWarning, "{0} 个警告"},
    {warnings, "{0} 个警告"},
    {summaryNoError, "{0}，{1}：读者不会遇到错误"},
    {summaryError, "{0}，{1}：读者会遇到错误"},
    {topicCommandIniOnLinux, "Linux 上的 command.ini"},
    {topicCommandIniOnWindows, "Windows 上的 command.ini"},
    {topicLinuxProgram, "Linux 程序"},
    {topicWindowsProgram, "Windows 程序"},
    {topicPrograms, "程序"},
    {topicCatalogue, "目录"},
    {topicCatalogueOnLinux, "Linux 上的目录"},
    {topicCatalogueOnWindows, "Windows 上的目录"},
    {topicMenu, "菜单"},
    {topicIntro, "片头"},
    {topicIntroPicture, "片头画面"},
    {topicIntroSound, "片头声音"},
    {topicIntroOnLinux, "Linux 上的片头"},
    {topicIntroOnWindows, "Windows 上的片头"},
    {topicNames, "文件名"},
    {topicSize, "大小"},
    {topicArt, "图片 {0}"},
    {opensFileManager, "通过 {0} 在文件管理器中打开光盘文件夹"},
    {windowsProgramOnLinux,
     "{0} 是 Windows 程序：在 Linux 上只有装了能运行 Windows 程序的 Wine 时才能启动，否则按钮会显示错误"},
    {noLinuxProgram, "{0} 存在，但不是可以运行的 Linux 程序"},
    {noLinuxProgramRunBit, "{0} 存在，但不是可以运行的 Linux 程序（没有设置可执行位）"},
    {startsWith, "启动 {0}，{1}"},
    {noArguments, "不带参数"},
    {quotedArguments, "参数为{0}"},
    {theArguments, "参数为：{0}"},
    {opensExplorerWith, "在 explorer.exe 中打开光盘文件夹，{0}"},
    {firstButtonFails, "菜单的第一个按钮会出错：{0}"},
    {noProgramNamedBy, "光盘上没有名为“{0}”的程序"},
    {commandIniMissing, "缺失：菜单的第一个按钮和每个按键都会显示错误，而不是光盘的内容"},
    {menuCannotReadIt, "菜单无法读取它：{0}"},
    {foundAs, "找到的是 {0}，"},
    {savedAs, "{0}保存为 {1}；读到的项是“{2}”"},
    {withByteOrderMark, "带字节顺序标记的 {0}"},
    {legacyCodePage, "{0}（读者的旧代码页）"},
    {mayBeRun, "{0} 可以运行"},
    {noLinuxMenuProgram, "没有可以运行的 {0}：Linux 读者看不到菜单"},
    {isAWindowsProgram, "{0} 是 Windows 程序"},
    {noWindowsMenuProgram, "没有 {0}：Windows 读者看不到菜单"},
    {noMenuProgramForAnyReader, "光盘上没有任何读者能用的菜单程序"},
    {catalogueMissing, "{0} 缺失：菜单的目录按钮会显示错误"},
    {catalogueNoLinuxProgram, "{0} 不是可以运行的 Linux 程序：目录按钮会显示错误"},
    {catalogueIsLinuxProgram, "{0} 是 Linux 程序：在 Windows 上目录按钮会显示错误"},
    {catalogueNotStartable, "{0} {1}：目录按钮会显示错误"},
    {everyWindowsDecodes, "{0}；Windows 7 及以后的每个版本都能解码"},
    {streamNotVerified, "{0}；未在 Windows 上验证：{1}"},
    {streamOnWindows, "{0}；{1}"},
    {pictureScaledDown, "{0}x{1} 大于 {2} 的视频区域，会缩小显示；做成不超过该尺寸才能清晰显示"},
    {pictureFits, "适合 {0} 的视频区域，按原尺寸显示"},
    {introMissing, "{0} 缺失：菜单会立即出现，没有片头"},
    {introCannotBeOpened, "{0} 无法打开（{1}）：菜单会立即出现，没有片头"},
    {introFacts, "{0}，{1}，{2}，{3}"},
    {playerCannotPlay, "程序的播放器无法播放它：菜单会立即出现，没有片头"},
    {mediaFoundationOpens, "Media Foundation 能打开名为 .avi 的 {0} 文件"},
    {containerNotVerified, "未验证：{0} {1}"},
    {windowsDoesNotRead, "Windows 7 及以后的版本不装额外软件就无法读取 {0} 文件"},
    {introHasNoPicture, "它没有画面：播放时片头窗口一直是黑的"},
    {noMenuFile, "没有 {0}：程序会显示自带的菜单和网址"},
    {menuFileCannotBeUsed, "{0} 无法使用：{1}"},
    {menuIconKept, "{0}：片头窗口和光盘仍使用程序自带的图标"},
    {menuFileShows, "{0}：图片按菜单的尺寸显示；主页 {1}，教育网站 {2}"},
    {menuFileShowsCaption, "{0}：图片按菜单的尺寸显示；主页 {1}，教育网站 {2}，标题 {3}"},
    {programReadsNoMenuFile, "{0} 不读取菜单文件：它比菜单的版本 {1} 旧"},
    {menuFileForOtherVersion,
     "{0} 的版本是 {1}，菜单文件是为 {2} 制作的：请用本程序的工具重新制作（discmenu-kit brand）"},
    {folderCannotBeRead, "无法读取：{0}"},
    {differsOnlyInCase, "与 {0} 只有大小写不同：Windows 读者只能看到其中一个"},
    {linkIsAbsolute, "{0}，是绝对路径：在读者的电脑上它指向别的文件或不存在的文件"},
    {linkLeadsOutside, "{0}，在光盘文件夹之外：在光盘上它什么也不指向"},
    {linkUnseenOnWindows, "{0}，Windows 读者看不到它"},
    {neitherFileNorFolder, "既不是文件也不是文件夹，光盘无法容纳它"},
    {fileCannotBeRead, "无法读取，因此映像无法容纳它"},
    {namesFit, "{1} 个文件夹中共 {0} 个文件；每个名称都符合 Joliet 和 Windows，没有只有大小写不同的名称"},
    {moreThanADvd, "{0} 超过了 DVD 的容量（{1}）"},
    {needsADvd, "{0} 需要 DVD（{1}）：CD 只能容纳 {2}"},
    {fitsACd, "{0} 可以放进 CD（{1}）"},
    {missingFrom, "{0} 中缺少"},
    {pictureNotOfFormat, "不是 {0}；菜单需要 {1} 的 {0}"},
    {pictureNotOfFormatBecause, "不是 {0}（{2}）；菜单需要 {1} 的 {0}"},
    {pictureOfWrongSize, "是 {0}；菜单需要 {1}"},
    {pictureAsNeeded, "{0}，{1}"},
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
