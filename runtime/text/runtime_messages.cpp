#include "runtime/text/runtime_messages.h"

namespace rt {

namespace {

using enum RuntimeMessage;

constexpr MessageEntry<RuntimeMessage> english[] = {
    {errorBoxMessage, "Run-time error '{0}':\n\n{1}"},
    {errorBoxOk, "OK"},
    {unknownError, "Unknown error"},
    {fileNotFound, "File not found: {0}"},
    {pathAccess, "Path/File access error: {0}"},
    {pathAccessNotRegularFile, "Path/File access error: {0} is not a regular file"},
    {pathAccessNotOpen, "Path/File access error: {0} is not open"},
    {fileNameHoldsNul, "Invalid procedure call or argument: a file name holds a NUL byte"},
    {inputPastEnd, "Input past end of file: {0}"},
    {itemHoldsDamagedUtf16, "Invalid procedure call or argument: {0} holds damaged UTF-16 text in the item read"},
    {itemInNeitherEncoding, "Invalid procedure call or argument: {0} holds text in neither UTF-8 nor {1}"},
    {itemTooLong, "Invalid procedure call or argument: {0} holds an item longer than {1} bytes"},
    {itemHoldsNul, "Invalid procedure call or argument: {0} holds a NUL byte in the item read"},
    {cannotRead, "Cannot read {0}"},
    {cannotReadBecause, "Cannot read {0}: {1}"},
    {notAFile, "{0} is not a file"},
    {fileLargerThan, "{0} is larger than {1} bytes"},
    {fileTooLarge, "{0} is too large"},
    {fileEndedWhileRead, "{0} ended while it was being read"},
    {commandLineHoldsNul, "Invalid procedure call or argument: a command line holds a NUL byte"},
    {commandLineTooLong,
     "Invalid procedure call or argument: the command line of {0} is longer than Windows' {1} characters"},
    {programNameHoldsNul, "Invalid procedure call or argument: a program name holds a NUL byte"},
    {argumentHoldsNul, "Invalid procedure call or argument: an argument for {0} holds a NUL byte"},
    {permissionDenied, "Permission denied: {0}"},
    {notAProgram, "Invalid procedure call or argument: {0} is not a program"},
    {systemRefusedProgram, "{1}: {0}"},
    {cannotStart, "Cannot start {0}"},
    {cannotStartBecause, "Cannot start {0}: {1}"},
    {cannotStartWithCode, "Cannot start {0} (error {1})"},
    {noMediaPlayer, "No media player to play {0}"},
    {pictureIndexOutOfBounds, "Index out of bounds: picture {0} of a list of {1}"},
    {invalidPictureBecause, "Invalid picture: {0}"},
    {invalidPictureNoDecoder, "Invalid picture: no picture decoder"},
    {invalidPictureNoData, "Invalid picture: no data"},
    {invalidPictureStepFailed, "Invalid picture: {0} failed (0x{1})"},
    {invalidPictureSize, "Invalid picture: {0}x{1} pixels"},
    {pictureOfOtherFormat, "Invalid picture: it is not a JPEG, PNG or BMP picture: it is a {0} picture"},
    {pictureOfNoFormatShown, "Invalid picture: it is not a JPEG, PNG or BMP picture"},
    {pictureHeaderCutShort, "Invalid picture: the {0} picture ends inside its header"},
    {pictureHeaderDamaged, "Invalid picture: the {0} picture's header is damaged ({1})"},
    {pictureFormNotShown, "Invalid picture: a {0} picture of a kind not every system shows ({1})"},
    {pictureLargerThanPlace, "Invalid picture: it is {0}x{1} pixels, larger than the {2}x{3} of its place"},
    {pictureNotAsDeclared, "Invalid picture: it declares {0}x{1} pixels but decodes to {2}x{3}"},
};

constexpr MessageEntry<RuntimeMessage> simplifiedChinese[] = {
    {errorBoxMessage, "运行时错误 '{0}':\n\n{1}"},
    {errorBoxOk, "确定"},
    {unknownError, "未知错误"},
    {fileNotFound, "文件未找到：{0}"},
    {pathAccess, "路径/文件访问错误：{0}"},
    {pathAccessNotRegularFile, "路径/文件访问错误：{0} 不是普通文件"},
    {pathAccessNotOpen, "路径/文件访问错误：{0} 未打开"},
    {fileNameHoldsNul, "无效的过程调用或参数：文件名中含有 NUL 字节"},
    {inputPastEnd, "输入超出文件尾：{0}"},
    {itemHoldsDamagedUtf16, "无效的过程调用或参数：{0} 中读取的项含有损坏的 UTF-16 文本"},
    {itemInNeitherEncoding, "无效的过程调用或参数：{0} 中的文本既不是 UTF-8 也不是 {1}"},
    {itemTooLong, "无效的过程调用或参数：{0} 中有一项长于 {1} 字节"},
    {itemHoldsNul, "无效的过程调用或参数：{0} 中读取的项含有 NUL 字节"},
    {cannotRead, "无法读取 {0}"},
    {cannotReadBecause, "无法读取 {0}：{1}"},
    {notAFile, "{0} 不是文件"},
    {fileLargerThan, "{0} 大于 {1} 字节"},
    {fileTooLarge, "{0} 太大"},
    {fileEndedWhileRead, "读取 {0} 时文件提前结束"},
    {commandLineHoldsNul, "无效的过程调用或参数：命令行中含有 NUL 字节"},
    {commandLineTooLong, "无效的过程调用或参数：{0} 的命令行超过了 Windows 的 {1} 个字符上限"},
    {programNameHoldsNul, "无效的过程调用或参数：程序名中含有 NUL 字节"},
    {argumentHoldsNul, "无效的过程调用或参数：{0} 的一个参数中含有 NUL 字节"},
    {permissionDenied, "没有权限：{0}"},
    {notAProgram, "无效的过程调用或参数：{0} 不是程序"},
    {systemRefusedProgram, "{1}：{0}"},
    {cannotStart, "无法启动 {0}"},
    {cannotStartBecause, "无法启动 {0}：{1}"},
    {cannotStartWithCode, "无法启动 {0}（错误 {1}）"},
    {noMediaPlayer, "没有可以播放 {0} 的媒体播放器"},
    {pictureIndexOutOfBounds, "下标越界：图片列表共有 {1} 张，没有第 {0} 张"},
    {invalidPictureBecause, "无效的图片：{0}"},
    {invalidPictureNoDecoder, "无效的图片：没有图片解码器"},
    {invalidPictureNoData, "无效的图片：没有数据"},
    {invalidPictureStepFailed, "无效的图片：{0} 失败（0x{1}）"},
    {invalidPictureSize, "无效的图片：{0}x{1} 像素"},
    {pictureOfOtherFormat, "无效的图片：不是 JPEG、PNG 或 BMP 图片，而是 {0} 图片"},
    {pictureOfNoFormatShown, "无效的图片：不是 JPEG、PNG 或 BMP 图片"},
    {pictureHeaderCutShort, "无效的图片：该 {0} 图片在文件头内就结束了"},
    {pictureHeaderDamaged, "无效的图片：该 {0} 图片的文件头已损坏（{1}）"},
    {pictureFormNotShown, "无效的图片：并非所有系统都能显示这种 {0} 图片（{1}）"},
    {pictureLargerThanPlace, "无效的图片：{0}x{1} 像素，大于其位置的 {2}x{3}"},
    {pictureNotAsDeclared, "无效的图片：声明为 {0}x{1} 像素，解码后却是 {2}x{3}"},
};

}  // namespace

std::span<const MessageEntry<RuntimeMessage>> runtimeMessageTable(Language language) {
    if (language == Language::simplifiedChinese) return simplifiedChinese;
    return english;
}

std::string runtimeText(Language language, RuntimeMessage message, std::span<const std::string> arguments) {
    return fillPlaceholders(textOf(runtimeMessageTable(language), message), arguments);
}

}  // namespace rt
