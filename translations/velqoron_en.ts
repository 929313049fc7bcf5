<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CaptureOptionsPage</name>
    <message>
        <source>预录</source>
        <translation>Pre-roll</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>录音开始时先写入之前的</source>
        <translation>A recording begins with the sound of the last</translation>
    </message>
    <message>
        <source>声音控制开始录音、按录音键时都有效；0 为不预录。</source>
        <translation>Used when the sound control starts a recording and when Record is pressed; 0 keeps none.</translation>
    </message>
    <message>
        <source>分割录音文件</source>
        <translation>Split recordings into files</translation>
    </message>
    <message>
        <source>不分割</source>
        <translation>Do not split</translation>
    </message>
    <message>
        <source>每隔</source>
        <translation>Every</translation>
    </message>
    <message>
        <source>每达到</source>
        <translation>Whenever a file reaches</translation>
    </message>
    <message>
        <source> 分钟</source>
        <translation> minutes</translation>
    </message>
    <message>
        <source>下一个文件紧接着上一个文件，不丢失声音。</source>
        <translation>Each file continues exactly where the last one ended; no sound is lost.</translation>
    </message>
</context>
<context>
    <name>ClassicFormatLists</name>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>联合立体声</source>
        <translation>Joint stereo</translation>
    </message>
    <message>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
</context>
<context>
    <name>ClassicFormatModel</name>
    <message>
        <source>不支持的格式!</source>
        <translation>Unsupported format!</translation>
    </message>
    <message>
        <source>找不到编码器</source>
        <translation>No encoder found</translation>
    </message>
</context>
<context>
    <name>ClassicTexts</name>
    <message>
        <source>单音</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>联合立体声</source>
        <translation>Joint stereo</translation>
    </message>
    <message>
        <source>双声道</source>
        <translation>Dual channel</translation>
    </message>
    <message>
        <source>转换为 MP3 (</source>
        <translation>Convert to MP3 (</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>录音意外结束</source>
        <translation>The recording ended unexpectedly</translation>
    </message>
    <message>
        <source>录音已停止</source>
        <translation>The recording stopped</translation>
    </message>
    <message>
        <source>输入一直低于阈值，录音已按设置停止。</source>
        <translation>The input stayed below the threshold; the recording stopped as set.</translation>
    </message>
</context>
<context>
    <name>Edition</name>
    <message>
        <source>您确定要中断录制吗?</source>
        <translation>Are you sure you want to stop the recording?</translation>
    </message>
    <message>
        <source>浏览文件夹</source>
        <translation>Browse for Folder</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>监视</source>
        <translation>Monitoring</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放中</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source> 停止-F9</source>
        <translation> Stop-F9</translation>
    </message>
    <message>
        <source>你确定要中断录制?</source>
        <translation>Do you want to stop the recording?</translation>
    </message>
    <message>
        <source>选择输出文件夹</source>
        <translation>Choose the Output Folder</translation>
    </message>
    <message>
        <source> 已经存在.<byte value="xd"/>你要覆盖它么?</source>
        <translation> already exists.<byte value="xd"/>Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>持续时间 - </source>
        <translation>Length - </translation>
    </message>
    <message>
        <source>风格</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>请选择并启用音频源！</source>
        <translation>Please select and enable a sound source!</translation>
    </message>
    <message>
        <source>录制音频源 (设备) :</source>
        <translation>Recording source (device):</translation>
    </message>
    <message>
        <source>输出文件夹: </source>
        <translation>Output folder: </translation>
    </message>
    <message>
        <source>无法创建</source>
        <translation>Cannot create </translation>
    </message>
    <message>
        <source>请选择并启用另一个音频源!</source>
        <translation>Please select and enable another sound source!</translation>
    </message>
    <message>
        <source>你必须重启程序让设置生效.</source>
        <translation>The program must restart for the new settings to take effect.</translation>
    </message>
    <message>
        <source>默认音频录制设备:%1<byte value="xd"/>无法使用!请安装另一个设备:</source>
        <translation>The default recording device %1<byte value="xd"/>cannot be used! Please install another device.</translation>
    </message>
    <message>
        <source>%1 已存在。<byte value="xd"/>你想替换它吗?</source>
        <translation>%1 already exists.<byte value="xd"/>Do you want to replace it?</translation>
    </message>
    <message>
        <source>你确定要删除选中的文件 %1?</source>
        <translation>Are you sure you want to delete the selected file %1?</translation>
    </message>
    <message>
        <source>%1 已经存在.<byte value="xd"/>是否替换它?</source>
        <translation>%1 already exists.<byte value="xd"/>Do you want to replace it?</translation>
    </message>
    <message>
        <source>你确定要删除%1?</source>
        <translation>Are you sure you want to delete %1?</translation>
    </message>
    <message>
        <source>无法保存到CDROM设备</source>
        <translation>Cannot save to a CD-ROM device</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>不可读</source>
        <translation>unreadable</translation>
    </message>
</context>
<context>
    <name>FileProps</name>
    <message>
        <source>无法读取</source>
        <translation>Cannot be read</translation>
    </message>
</context>
<context>
    <name>LameLibrary</name>
    <message>
        <source>找不到 liblame_enc.so</source>
        <translation>liblame_enc.so not found</translation>
    </message>
</context>
<context>
    <name>NameTemplate</name>
    <message>
        <source>花括号不成对</source>
        <translation>A brace has no partner</translation>
    </message>
    <message>
        <source>只能使用字段 {date}、{time}、{n} 和 {source}</source>
        <translation>Only the fields {date}, {time}, {n} and {source} can be used</translation>
    </message>
    <message>
        <source>名称中不能有 /</source>
        <translation>A name cannot hold /</translation>
    </message>
    <message>
        <source>名称中不能有 \ : * ? &quot; &lt; &gt; | 或控制字符</source>
        <translation>A name cannot hold \ : * ? &quot; &lt; &gt; | or control characters</translation>
    </message>
    <message>
        <source>名称不能只由点组成</source>
        <translation>A name cannot be dots only</translation>
    </message>
    <message>
        <source>名称不能以空格或点结尾</source>
        <translation>A name cannot end with a blank or a dot</translation>
    </message>
    <message>
        <source>名称太长</source>
        <translation>The name is too long</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>录音机：把默认录音设备听到的声音录制成编号的 %1 文件。</source>
        <translation>Sound recorder: records what the default recording device hears into numbered %1 files.</translation>
    </message>
    <message>
        <source>显示此帮助并退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>向正在运行的录音机发送命令并显示其回答。</source>
        <translation>Send a command to the running recorder and print its answer.</translation>
    </message>
    <message>
        <source>界面语言：zh（中文）或 en（英文）；默认跟随区域设置。</source>
        <translation>Language of the windows: zh (Chinese) or en (English); by default the locale decides.</translation>
    </message>
</context>
<context>
    <name>RecorderTray</name>
    <message>
        <source>录音</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>RecordingDevice</name>
    <message>
        <source>混音中的一路声音中断了，中断的部分录为静音。</source>
        <translation>One part of the mix stopped delivering sound; the gap is recorded as silence.</translation>
    </message>
    <message>
        <source>所选的录音来源 %1 不可用，在它回来之前使用系统默认设备录音。</source>
        <translation>The chosen recording source %1 is not available; recording from the system&apos;s default until it comes back.</translation>
    </message>
</context>
<context>
    <name>RecordingOptionsDialog</name>
    <message>
        <source>预录与分割</source>
        <translation>Pre-roll and split</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>录制选项</source>
        <translation>Recording options</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File names</translation>
    </message>
    <message>
        <source>定时录制</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新录音的文件名。字段: {date} 日期, {time} 时间, {n} 编号, {source} 录音来源。
留空则使用编号的文件名 (record001)。</source>
        <translation>The name of new recordings. Fields: {date} date, {time} time, {n} number, {source} recording source.
Leave it empty for numbered names (record001).</translation>
    </message>
    <message>
        <source>现在</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>今天 (已过则明天)</source>
        <translation>Today (tomorrow once passed)</translation>
    </message>
    <message>
        <source>开始:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>手动停止</source>
        <translation>Stop by hand</translation>
    </message>
    <message>
        <source>录制时长 (时:分)</source>
        <translation>Length (h:mm)</translation>
    </message>
    <message>
        <source>停止时间</source>
        <translation>Stop time</translation>
    </message>
    <message>
        <source>停止:</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>取消定时</source>
        <translation>Cancel schedule</translation>
    </message>
    <message>
        <source>例如: %1</source>
        <translation>For example: %1</translation>
    </message>
    <message>
        <source>无法设定: 停止时间不在开始之后。</source>
        <translation>Not set: the stop is not after the start.</translation>
    </message>
    <message>
        <source>没有定时录制。</source>
        <translation>No recording is scheduled.</translation>
    </message>
</context>
<context>
    <name>RecordingScheduler</name>
    <message>
        <source>定时录制的开始时间 %1 已过，当时程序没有运行。现在开始录制，到 %2 停止。</source>
        <translation>The scheduled recording was to start at %1 while the program was not running. It starts now and stops at %2.</translation>
    </message>
    <message>
        <source>定时录制 (%1 开始) 已过，当时程序没有运行，已取消。</source>
        <translation>The recording scheduled for %1 has passed while the program was not running; it is cancelled.</translation>
    </message>
    <message>
        <source>定时录制在程序结束时中断。现在在新文件中继续录制，到 %1 停止。</source>
        <translation>The scheduled recording was cut off when the program ended. It goes on now in a new file and stops at %1.</translation>
    </message>
    <message>
        <source>定时停止 %1 已过，当时程序没有运行，已取消。</source>
        <translation>The scheduled stop at %1 has passed while the program was not running; it is cancelled.</translation>
    </message>
    <message>
        <source>定时录制 %1 到 %2 没有进行：在这段时间里一直有录制在进行或对话框打开着。</source>
        <translation>The recording scheduled from %1 to %2 did not take place: a recording ran or a dialog was open all that time.</translation>
    </message>
    <message>
        <source>定时录制的时间到了，但已有录制在进行：它继续录制；它结束后，定时录制开始，到 %1 停止。</source>
        <translation>The scheduled recording is due, but a recording is running: it goes on; when it ends, the scheduled recording starts and stops at %1.</translation>
    </message>
    <message>
        <source>定时录制的时间到了，但已有录制在进行：它继续录制；它结束后，定时录制开始。</source>
        <translation>The scheduled recording is due, but a recording is running: it goes on; when it ends, the scheduled recording starts.</translation>
    </message>
    <message>
        <source>定时录制等对话框关闭后才开始，到 %1 停止。</source>
        <translation>The scheduled recording started once the dialog was closed; it stops at %1.</translation>
    </message>
    <message>
        <source>定时录制: 等当前录制结束</source>
        <translation>Scheduled: waits for the recording to end</translation>
    </message>
    <message>
        <source>定时录制: 等对话框关闭</source>
        <translation>Scheduled: waits for the dialog to close</translation>
    </message>
    <message>
        <source>定时停止: %1</source>
        <translation>Stops at %1</translation>
    </message>
    <message>
        <source>定时录制: %1 开始</source>
        <translation>Scheduled: starts %1</translation>
    </message>
    <message>
        <source>定时录制: %1 – %2</source>
        <translation>Scheduled: %1 – %2</translation>
    </message>
</context>
<context>
    <name>SourceChoice</name>
    <message>
        <source>来自 %1 的声音</source>
        <translation>Sound from %1</translation>
    </message>
    <message>
        <source>跟随系统默认设备</source>
        <translation>Follow the system&apos;s default</translation>
    </message>
</context>
<context>
    <name>SourceMenu</name>
    <message>
        <source>录音来源</source>
        <translation>Recording source</translation>
    </message>
    <message>
        <source>录音来源的音量</source>
        <translation>Level of the recording source</translation>
    </message>
    <message>
        <source>电脑声音的音量</source>
        <translation>Level of the computer&apos;s sound</translation>
    </message>
</context>
<context>
    <name>StatusLabels</name>
    <message>
        <source>（第 %1 个文件）</source>
        <translation> (file %1)</translation>
    </message>
    <message>
        <source>录音按设定的分钟数分成多个文件</source>
        <translation>The recording is split into files of the minutes set</translation>
    </message>
    <message>
        <source>录音按设定的文件大小分成多个文件</source>
        <translation>The recording is split into files of the size set</translation>
    </message>
    <message>
        <source>WAV 文件最大为 4 GB，录音在下一个文件中继续</source>
        <translation>A WAV file holds at most 4 GB: the recording goes on in the next file</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>阈值电平</source>
        <translation>Threshold level</translation>
    </message>
    <message>
        <source>未找到声音设置程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol），或在桌面的声音设置中选择并启用录音设备。</source>
        <translation>The sound settings program pavucontrol was not found. Please install it (Debian: apt-get install pavucontrol), or select and enable a recording device in the desktop&apos;s sound settings.</translation>
    </message>
    <message>
        <source>未找到录音控制程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol）。</source>
        <translation>The recording control program pavucontrol was not found. Please install it (Debian: apt-get install pavucontrol).</translation>
    </message>
    <message>
        <source>程序状态</source>
        <translation>Program status</translation>
    </message>
    <message>
        <source>声音控制</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>录制时间</source>
        <translation>Recording time</translation>
    </message>
    <message>
        <source>格式设置</source>
        <translation>Format settings</translation>
    </message>
    <message>
        <source>录制音量</source>
        <translation>Recording volume</translation>
    </message>
    <message>
        <source>输出文件夹</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于 </source>
        <translation>About</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>声音加速</source>
        <translation>Sound boost</translation>
    </message>
    <message>
        <source>录制控制</source>
        <translation>Recording control</translation>
    </message>
    <message>
        <source>录制 F5</source>
        <translation>Record F5</translation>
    </message>
    <message>
        <source>暂停/恢复 F7</source>
        <translation>Pause/Resume F7</translation>
    </message>
    <message>
        <source>停止 F9</source>
        <translation>Stop F9</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>显示/隐藏文件列表</source>
        <translation>Show/hide the file list</translation>
    </message>
    <message>
        <source>录制 (F5)<byte value="xd"/>正常模式</source>
        <translation>Record (F5)<byte value="xd"/>Normal mode</translation>
    </message>
    <message>
        <source>录制 (F5)<byte value="xd"/>阈值模式<byte value="xd"/>暂停并继续录制</source>
        <translation>Record (F5)<byte value="xd"/>Threshold mode<byte value="xd"/>Pause and resume recording</translation>
    </message>
    <message>
        <source>录制 (F5)<byte value="xd"/>阈值<byte value="xd"/>开始新的录制</source>
        <translation>Record (F5)<byte value="xd"/>Threshold<byte value="xd"/>Start a new recording</translation>
    </message>
    <message>
        <source>录制 (F5)<byte value="xd"/>阈值<byte value="xd"/>停止录制</source>
        <translation>Record (F5)<byte value="xd"/>Threshold<byte value="xd"/>Stop recording</translation>
    </message>
    <message>
        <source>输出文件夹...</source>
        <translation>Output Folder...</translation>
    </message>
    <message>
        <source>格式设置...</source>
        <translation>Format Settings...</translation>
    </message>
    <message>
        <source>录音设备...</source>
        <translation>Recording Device...</translation>
    </message>
    <message>
        <source>录制控制...</source>
        <translation>Recording Control...</translation>
    </message>
    <message>
        <source>录制模式...</source>
        <translation>Recording Mode...</translation>
    </message>
    <message>
        <source>声音升压...</source>
        <translation>Sound Boost...</translation>
    </message>
    <message>
        <source>程序帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>找不到帮助页（程序旁边和安装的 share/velqoron 文件夹中都没有）。</source>
        <translation>The help page was not found (neither beside the program nor in share/velqoron of the installation).</translation>
    </message>
    <message>
        <source>没有能打开帮助页的程序。请安装网页浏览器和 xdg-utils（Debian: apt-get install firefox-esr xdg-utils），或自己打开帮助页</source>
        <translation>No program can open the help page. Install a web browser and xdg-utils (Debian: apt-get install firefox-esr xdg-utils), or open the help page yourself</translation>
    </message>
    <message>
        <source>正在转换文件。您确定要取消转换并退出吗?</source>
        <translation>A file is being converted. Are you sure you want to cancel the conversion and quit?</translation>
    </message>
    <message>
        <source>波形</source>
        <translation>Waveform</translation>
    </message>
    <message>
        <source>频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>输入电平</source>
        <translation>Input level</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>暂停/恢复</source>
        <translation>Pause/Resume</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>录制文件</source>
        <translation>Recording file</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>录音来源</source>
        <translation>Recording source</translation>
    </message>
    <message>
        <source>阈值模式</source>
        <translation>Threshold mode</translation>
    </message>
    <message>
        <source>录制选项...</source>
        <translation>Recording Options...</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>TAG 编辑器</source>
        <translation>Tag editor</translation>
    </message>
    <message>
        <source>文件属性</source>
        <translation>File properties</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>重命名文件...</source>
        <translation>Rename File...</translation>
    </message>
    <message>
        <source>转换到 MP3 (320 kbps)</source>
        <translation>Convert to MP3 (320 kbps)</translation>
    </message>
    <message>
        <source>移动文件...</source>
        <translation>Move Files...</translation>
    </message>
    <message>
        <source>删除文件...</source>
        <translation>Delete Files...</translation>
    </message>
    <message>
        <source> 名称</source>
        <translation> Name</translation>
    </message>
    <message>
        <source>持续时间</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>日期          时间</source>
        <translation>Date          Time</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>重命名文件</source>
        <translation>Rename File</translation>
    </message>
    <message>
        <source>文件名无效：%1<byte value="xd"/>文件名不能包含 &quot;/&quot;，也不能是 &quot;.&quot; 或 &quot;..&quot;。</source>
        <translation>Invalid file name: %1<byte value="xd"/>A file name cannot contain &quot;/&quot; and cannot be &quot;.&quot; or &quot;..&quot;.</translation>
    </message>
    <message>
        <source>无法重命名文件 %1：%2</source>
        <translation>Could not rename the file %1: %2</translation>
    </message>
    <message>
        <source>无法替换文件 %1：%2</source>
        <translation>Could not replace the file %1: %2</translation>
    </message>
    <message>
        <source>您确定要删除 %1 所选文件吗?<byte value="xd"/><byte value="xd"/></source>
        <translation>Are you sure you want to delete the %1 selected files?<byte value="xd"/><byte value="xd"/></translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>以下文件无法删除：<byte value="xd"/>%1</source>
        <translation>The following files could not be deleted:<byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>移动文件</source>
        <translation>Move Files</translation>
    </message>
    <message>
        <source>以下文件无法移动：<byte value="xd"/>%1</source>
        <translation>The following files could not be moved:<byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>目标文件夹中已有以下同名文件，要替换它们吗？<byte value="xd"/><byte value="xd"/>%1</source>
        <translation>The target folder already holds files with these names. Replace them?<byte value="xd"/><byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>日期      时间</source>
        <translation>Date      Time</translation>
    </message>
    <message>
        <source>打开输出文件夹</source>
        <translation>Open Output Folder</translation>
    </message>
    <message>
        <source>没有能打开输出文件夹的程序。</source>
        <translation>No program can open the output folder.</translation>
    </message>
    <message>
        <source>文件名 %1 中有无法显示的字符（显示为 %2）。<byte value="xd"/>请输入不含 %2 的新名称。</source>
        <translation>The name %1 holds characters that cannot be shown (shown as %2).<byte value="xd"/>Type a new name without %2.</translation>
    </message>
    <message>
        <source>…… 以及另外 %1 个文件</source>
        <translation>… and %1 more</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>关于 Tessivox</source>
        <translation>About Tessivox</translation>
    </message>
    <message>
        <source>桌面录音机 %1</source>
        <translation>Desktop sound recorder %1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tessivox 帮助</source>
        <translation>Tessivox Help</translation>
    </message>
</context>
<context>
    <name>TFormBoost</name>
    <message>
        <source>声音加速</source>
        <translation>Sound Boost</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFormClassicSettings</name>
    <message>
        <source>录制设置</source>
        <translation>Recording Settings</translation>
    </message>
    <message>
        <source>启用 VBR</source>
        <translation>Enable VBR</translation>
    </message>
    <message>
        <source>版权</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>私有</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>比特率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>最小比特率</source>
        <translation>Min. bit rate</translation>
    </message>
    <message>
        <source>最大比特率</source>
        <translation>Max. bit rate</translation>
    </message>
    <message>
        <source>VBR 质量</source>
        <translation>VBR quality</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>声道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>比特</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TFormConvert</name>
    <message>
        <source>转换到 WAV 到 MP3</source>
        <translation>Convert WAV to MP3</translation>
    </message>
    <message>
        <source>来源:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>目标:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>转换中... </source>
        <translation>Converting... </translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>源:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>转换进程...</source>
        <translation>Converting...</translation>
    </message>
</context>
<context>
    <name>TFormMode</name>
    <message>
        <source>录制模式</source>
        <translation>Recording Mode</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>单击并拖动红色滑块来调整阈值水平 </source>
        <translation>Click and drag the red slider to set the threshold level</translation>
    </message>
    <message>
        <source>阈值模式选项</source>
        <translation>Threshold mode options</translation>
    </message>
    <message>
        <source>发布时间, 秒</source>
        <translation>Release time, s</translation>
    </message>
    <message>
        <source>当发布和下一个阈值:</source>
        <translation>After release, at the next sound:</translation>
    </message>
    <message>
        <source>暂停和继续录制</source>
        <translation>Pause and resume recording</translation>
    </message>
    <message>
        <source>开始新的录制 (文件)</source>
        <translation>Start a new recording (file)</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFormPlayer</name>
    <message>
        <source>频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>没有文件</source>
        <translation>No file</translation>
    </message>
    <message>
        <source>文件属性</source>
        <translation>File properties</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>播放音量</source>
        <translation>Playback volume</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停/继续</source>
        <translation>Pause/Resume</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>持续时间:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>文件长度</source>
        <translation>File length</translation>
    </message>
    <message>
        <source>播放位置</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>文件持续时间</source>
        <translation>File length</translation>
    </message>
</context>
<context>
    <name>TFormRecSettings</name>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>格式设置 : MP3</source>
        <translation>Format Settings: MP3</translation>
    </message>
    <message>
        <source>格式设置 : OGG</source>
        <translation>Format Settings: OGG</translation>
    </message>
    <message>
        <source>格式设置 : WMA</source>
        <translation>Format Settings: WMA</translation>
    </message>
    <message>
        <source>格式设置 : WAV</source>
        <translation>Format Settings: WAV</translation>
    </message>
    <message>
        <source>格式设置 : FLAC</source>
        <translation>Format Settings: FLAC</translation>
    </message>
    <message>
        <source>格式设置</source>
        <translation>Format Settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>联合立体声</source>
        <translation>Joint stereo</translation>
    </message>
    <message>
        <source>双声道</source>
        <translation>Dual channel</translation>
    </message>
    <message>
        <source>启用 VBR</source>
        <translation>Enable VBR</translation>
    </message>
    <message>
        <source>VBR - 可变比特率</source>
        <translation>VBR - variable bit rate</translation>
    </message>
    <message>
        <source>最小比特率</source>
        <translation>Min. bit rate</translation>
    </message>
    <message>
        <source>最大比特率</source>
        <translation>Max. bit rate</translation>
    </message>
    <message>
        <source>VBR 质量</source>
        <translation>VBR quality</translation>
    </message>
    <message>
        <source>更好</source>
        <translation>Better</translation>
    </message>
    <message>
        <source>更快</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>比特率, kbps</source>
        <translation>Bit rate, kbps</translation>
    </message>
    <message>
        <source>通道模式</source>
        <translation>Channel mode</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>质量</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>质量模式 </source>
        <translation>Quality mode</translation>
    </message>
    <message>
        <source>标称比特率, kbps</source>
        <translation>Nominal bit rate, kbps</translation>
    </message>
    <message>
        <source>声道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>16 位</source>
        <translation>16 bit</translation>
    </message>
    <message>
        <source>8  位</source>
        <translation>8 bit</translation>
    </message>
    <message>
        <source>采样率, Hz</source>
        <translation>Sample rate, Hz</translation>
    </message>
    <message>
        <source>位每样</source>
        <translation>Bits per sample</translation>
    </message>
    <message>
        <source>压缩级别</source>
        <translation>Compression level</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>最好</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>压缩级别 - %1</source>
        <translation>Compression level - %1</translation>
    </message>
    <message>
        <source>质量 - %1</source>
        <translation>Quality - %1</translation>
    </message>
</context>
<context>
    <name>TFormTag</name>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>艺术家</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>注释</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>年代</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Transport</name>
    <message>
        <source>无法保存到CD-ROM驱动器！</source>
        <translation>Cannot save to a CD-ROM drive!</translation>
    </message>
    <message>
        <source>无法保存到CDROM设备</source>
        <translation>Cannot save to a CD-ROM device</translation>
    </message>
</context>
</TS>
