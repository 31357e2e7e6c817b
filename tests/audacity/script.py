"""script.py TO FROM COMMAND... : sends each command to Audacity's scripting pipes and prints
its answer. Exits 1 at the first command whose answer does not end in "finished: OK"."""
import errno
import os
import sys
import time

to_path, from_path, commands = sys.argv[1], sys.argv[2], sys.argv[3:]

# Audacity may make its pipes anew after they first appear: wait, without blocking on a pipe
# that nobody reads, until Audacity reads this one.
deadline = time.time() + 60
while True:
    try:
        to_fd = os.open(to_path, os.O_WRONLY | os.O_NONBLOCK)
        break
    except OSError as error:
        if error.errno not in (errno.ENXIO, errno.ENOENT) or time.time() > deadline:
            sys.exit("Audacity does not read its scripting pipe %s: %s" % (to_path, error))
        time.sleep(0.2)

os.set_blocking(to_fd, True)
to_pipe = os.fdopen(to_fd, "w")
from_pipe = open(from_path, "r")

for command in commands:
    to_pipe.write(command + "\n")
    to_pipe.flush()
    answer = []

    # An answer ends with a line "BatchCommand finished: ..." and an empty line.
    while True:
        line = from_pipe.readline()
        if line == "":
            sys.exit("Audacity closed the pipe")
        line = line.rstrip("\n")
        if line == "" and answer and answer[-1].startswith("BatchCommand finished"):
            break
        answer.append(line)

    print(">> " + command)
    print("\n".join(answer))
    if not answer or answer[-1] != "BatchCommand finished: OK":
        sys.exit(1)
