"""Runs the desktop's screen reader, Orca (Debian's /usr/bin/orca, with its
own arguments), on a journey's desktop, and writes down what it says.

    orca_in_a_journey.py SPEECH_FILE [orca's arguments]

Orca speaks through the speech server below, which appends each utterance to
SPEECH_FILE as a JSON line the moment Orca says it, and makes no sound: no
speech-dispatcher, no audio device. Orca's own debug file (--debug-file) is
no record of speech: it is written in blocks, so its last lines arrive only
when more follows, or at the end.

Orca's start is Debian's, but for its check for another copy of itself: that
looks at every process of the user on the machine (pgrep -u), where other
journeys run beside this one, each with its own desktop and Orca, and with
--replace it would kill theirs. Here a journey's Orca is the only one on its
own desktop."""

import json
import os
import sys

from orca import settings, speechserver

ORCA = "/usr/bin/orca"
SPEECH_FILE = "WENU_JOURNEY_SPEECH_FILE"


class SpeechServer(speechserver.SpeechServer):
    """The one speech server of this factory: it writes what it is given to say."""

    _server = None

    @staticmethod
    def getFactoryName():
        return "Journey recorder"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        if SpeechServer._server is not None:
            SpeechServer._server.shutdown()
            SpeechServer._server = None

    def __init__(self):
        super().__init__()
        # Line-buffered: a journey reads the file while Orca runs.
        self._file = open(os.environ[SPEECH_FILE], "a", encoding="utf-8", buffering=1)

    def _write(self, kind, text):
        self._file.write(json.dumps({"kind": kind, "text": text}) + "\n")

    def getInfo(self):
        return [self.getFactoryName(), "recorder"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write("speech", text)

    def speakCharacter(self, character, acss=None):
        self._write("character", character)

    def speakKeyEvent(self, event, acss=None):
        # What a key's echo says: its name, and a locking key's new state.
        self._write("key", f"{event.getKeyName()} {event.getLockingStateString()}".strip())

    def sayAll(self, utteranceIterator, progressCallback):
        context = None
        for context, acss in utteranceIterator:
            self._write("speech", context.utterance)
            progressCallback(context, speechserver.SayAllContext.PROGRESS)
        if context is not None:
            progressCallback(context, speechserver.SayAllContext.COMPLETED)

    def shutdown(self):
        self._file.close()


def main():
    module = os.path.splitext(os.path.basename(__file__))[0]
    settings.speechServerFactory = module
    settings.speechFactoryModules = [module]
    # No braille display is attached, and nothing is to be heard.
    settings.enableBraille = False
    settings.enableSound = False
    # Orca kills itself when its start takes 10 s, which on a loaded machine is no hang;
    # the journey's own waits are bounded.
    settings.timeoutTime = 0

    namespace = {"__name__": "debian_orca", "__file__": ORCA}
    with open(ORCA, encoding="utf-8") as source:
        exec(compile(source.read(), ORCA, "exec"), namespace)
    namespace["otherOrcas"] = lambda: []
    # Debian's start names the process "orca", which other copies' pgrep finds.
    namespace["setProcessName"] = lambda name: False
    sys.argv = [ORCA, *sys.argv[2:]]
    return namespace["main"]()


if __name__ == "__main__":
    os.environ[SPEECH_FILE] = os.path.abspath(sys.argv[1])
    sys.exit(main())
