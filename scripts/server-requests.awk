# Counts the requests that each Windows process sends to the wineserver, from
# the wineserver's own trace (wineserver -d1, stderr), and prints for each
# program named on the command line the median count per process:
#   awk -f server-requests.awk -v programs="palvero.exe minimal_window.exe" LOG
# Trace lines start with the sending thread's id: "00f4: create_window( ... )"
# is a request, "00f4: create_window() = 0 { ... }" its reply. A process is
# known by the image path of the new_process request that made it; its first
# thread by the pid in the init_first_thread reply; a later thread by the
# thread that asked for it (new_thread reply). Ids are reused by the
# wineserver, so every process start is counted on its own. The first start
# of each program is left out (it finds cold caches and may create settings).

function median(list, n,    i, j, t, a) {
  for (i = 1; i <= n; i++) a[i] = list[i]
  for (i = 2; i <= n; i++) {
    t = a[i]
    for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
    a[j + 1] = t
  }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}

/^[0-9a-f]+: [a-z_0-9]+\(/ {
  tid = substr($1, 1, length($1) - 1)
  call = $2
  sub(/\(.*/, "", call)
  reply = index($0, call "() = ") == length($1) + 2
  if (call == "new_process" && !reply) {
    image = $0
    if (match(image, /imagepath=L"[^"]*"/)) {
      image = substr(image, RSTART + 12, RLENGTH - 13)
      n = split(image, parts, /\\/)
      pending[tid] = tolower(parts[n])
    } else {
      pending[tid] = "?"
    }
  } else if (call == "new_process" && reply && match($0, /pid=[0-9a-f]+/)) {
    pid = substr($0, RSTART + 4, RLENGTH - 4)
    instances++
    name[instances] = pending[tid]
    current[pid] = instances
  } else if (call == "init_first_thread" && reply && match($0, /pid=[0-9a-f]+/)) {
    pid = substr($0, RSTART + 4, RLENGTH - 4)
    owner[tid] = current[pid]
    count[owner[tid]]++  # the request this reply answers
  } else if (call == "new_thread" && reply && match($0, /tid=[0-9a-f]+/)) {
    owner[substr($0, RSTART + 4, RLENGTH - 4)] = owner[tid]
  }
  if (!reply && call != "init_first_thread" && (tid in owner)) count[owner[tid]]++
}

END {
  split(programs, wanted, " ")
  for (w = 1; w in wanted; w++) {
    program = tolower(wanted[w])
    n = 0
    seen = 0
    for (i = 1; i <= instances; i++) {
      if (name[i] != program) continue
      if (seen++ == 0) continue
      list[++n] = count[i] + 0
    }
    if (n == 0) printf "  %-19s no starts counted\n", wanted[w]
    else printf "  %-19s %8d requests per start (median of %d)\n", wanted[w], median(list, n), n
  }
}
