#!/usr/bin/env bash
# The Slurm recipe of docs/farm.md, taken from the document, on a one-node cluster that this test
# starts as its own child processes (munged, slurmctld, slurmd) with every file in a temporary
# folder: the joined parts against a one-piece capture, a task cancelled while it draws and a task
# past its time limit. Needs the farm group of scripts/install-deps.sh and the show's content.
# Usage: slurm-test.sh BUILD
set -euo pipefail
TEST_NAME=test-slurm
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?usage: slurm-test.sh BUILD}" && pwd)
source "$ROOT/tests/farm/farm-lib.sh"

# What every part captures: small, lossless (so pictures compare exactly) and short. Appended to
# the capture's line of the document's script, where they override its size.
SMALL="--size 320x240 --fps 30 --lossless"
# A signal stops a capture within a second; a loaded 2-core machine is given a few.
STOP_SECONDS=5

# --- the cluster ---------------------------------------------------------------------------------

# munged in the foreground as a child, its key, socket and files in the folder (--force: as root).
start_munge() {
  head -c 1024 /dev/urandom >"$WORK/munge.key"
  chmod 0400 "$WORK/munge.key"
  munged --foreground --force --key-file="$WORK/munge.key" --socket="$WORK/munge.sock" \
    --pid-file="$WORK/munged.pid" --log-file="$WORK/munged.log" --seed-file="$WORK/munge.seed" \
    >>"$WORK/munged.log" 2>&1 &
  MUNGED=$!
  wait_for 10 "munged did not open its socket" test -S "$WORK/munge.sock"
}

# This machine as the controller and the only node, as slurmd -C describes it; no cgroups, no
# accounting; state, spool, pid and log files in the folder; ports free now.
write_config() {
  local host
  host=$(hostname)
  mkdir -p "$WORK/state" "$WORK/spool"
  cat >"$WORK/slurm.conf" <<CONF
ClusterName=sarvelin-test
SlurmctldHost=$host
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$WORK/munge.sock
CredType=cred/munge
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/slurmctld.pid
SlurmdPidFile=$WORK/slurmd.pid
SlurmctldLogFile=$WORK/slurmctld.log
SlurmdLogFile=$WORK/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
JobCompType=jobcomp/none
MailProg=/bin/true
# SIGKILL this long after SIGTERM: a part still running then fails the test's checks.
KillWait=$STOP_SECONDS
$(slurmd -C | head -n 1)
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$WORK/slurm.conf
}

node_idle() { [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; }

start_slurm() {
  local started
  started=$(date +%s.%N)
  # In the foreground (-D) they also print their logs: those go to the log files too.
  slurmctld -D -f "$SLURM_CONF" >>"$WORK/slurmctld.log" 2>&1 &
  SLURMCTLD=$!
  slurmd -D -f "$SLURM_CONF" >>"$WORK/slurmd.log" 2>&1 &
  SLURMD=$!
  wait_until 60 node_idle ||
    fail "the node did not come up idle: $(grep -h 'error' "$WORK"/slurm*.log | tail -n 1)"
  echo "test-slurm: cluster up, its node idle, $(seconds_since "$started") s after its daemons started"
}

# Jobs first, waiting for them to leave (so that no job step outlives slurmd), then the daemons by
# the ids the test started them with, slurmd before slurmctld before munged; waits for each to end.
stop_services() {
  if [ -n "${SLURMCTLD:-}" ] && kill -0 "$SLURMCTLD" 2>/dev/null; then
    scancel --quiet --user="$(id -un)" 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(squeue -h 2>/dev/null)" ] && break; sleep 0.2; done
  fi
  local pid
  for pid in ${SLURMD:-} ${SLURMCTLD:-} ${MUNGED:-}; do
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# --- jobs ----------------------------------------------------------------------------------------

# "PENDING", "RUNNING", "COMPLETED", "CANCELLED", "TIMEOUT"... of a job or an array task (JOB_TASK).
job_state() { scontrol -o show job "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | head -n 1 | cut -d= -f2; }
job_field() { scontrol -o show job "$1" 2>/dev/null | grep -o "$2=[^ ]*" | head -n 1 | cut -d= -f2-; }
job_ended() { case $(job_state "$1") in PENDING | RUNNING | CONFIGURING | COMPLETING | SUSPENDED | "") return 1 ;; esac; }
join_held() { [ "$(job_state "$1")" = PENDING ] && [ "$(job_field "$1" Reason)" = DependencyNeverSatisfied ]; }
join_ended_or_held() { job_ended "$1" || join_held "$1"; }
# "task 2 FAILED: " and the last line of its log, for the first task of ARRAY that did not complete.
first_failed_task() {
  local task state
  for task in 1 2 3 4 5 6 7 8; do
    state=$(job_state "${ARRAY}_$task")
    [ "$state" = COMPLETED ] || { echo "task $task $state: $(tail -n 1 "$1/capture-$task.log" 2>/dev/null)"; return; }
  done
}
job_gone() { [ -z "$(squeue -h -j "$1" 2>/dev/null)" ]; }

# Writes the document's sbatch script with the paths changed (the shared folder: $1) and the
# options $2 appended to its capture line, into folder $1 as capture.sbatch.
write_script() {
  mkdir -p "$1"
  doc_block Slurm sh 1 | with_paths "$1" | sed "/^[^#].*sarvelin-capture/ s|\$| $2|" >"$1/capture.sbatch"
}

# Runs the document's N-th Slurm block ($2: 2 the array and the join after it, 3 a part again and
# the join after it) in folder $1; sets JOIN to the join job's id and ARRAY to the job it waits for.
submit_block() {
  local submitted
  submitted=$(cd "$1" && doc_block Slurm sh "$2" | with_paths "$1" | sh) || fail "the document's submission $2 failed"
  JOIN=$(awk '/^Submitted batch job/ { print $4 }' <<<"$submitted")
  [ -n "$JOIN" ] || fail "the document's submission $2 printed no join job: $submitted"
  ARRAY=$(job_field "$JOIN" Dependency | grep -o '[0-9]\+' | head -n 1)
  [ -n "$ARRAY" ] || fail "join job $JOIN depends on no job"
}

# --- the checks ----------------------------------------------------------------------------------

# The document's recipe: eight parts and the join after them, against one capture of the whole range.
check_recipe() {
  local farm=$WORK/farm range="--from 1200 --to 1280"
  write_script "$farm" "$SMALL $range"
  submit_block "$farm" 2
  wait_for 240 "the join job $JOIN did not end" join_ended_or_held "$JOIN"
  join_held "$JOIN" && fail "a task failed, so the join cannot run: $(first_failed_task "$farm")"
  [ "$(job_state "$JOIN")" = COMPLETED ] || fail "the join job ended $(job_state "$JOIN"): $(cat "$farm"/slurm-"$JOIN".out)"
  (cd "$BUILD/show" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ../tools/capture/sarvelin-capture \
    --size 1920x1080 $SMALL $range --video "$WORK/whole.mp4" 2>"$WORK/whole.log") ||
    fail "the one-piece capture failed: $(tail -n 1 "$WORK/whole.log")"
  same_capture "$farm/show.mp4" "$WORK/whole.mp4"
  echo "test-slurm: the joined parts are the one-piece capture, picture for picture and sample for sample"
}

# Waits for a part's log to show it stopped by SIGTERM, at most STOP_SECONDS after $2 (from
# date +%s.%N), and says how long it took.
stopped_in_time() {
  local log=$1 signalled=$2 took
  wait_for 40 "$log does not say the part stopped" grep -qs 'stopped by SIGTERM' "$log"
  took=$(seconds_since "$signalled")
  echo "test-slurm: the cancelled part stopped, its files finished, $took s after scancel"
  awk -v took="$took" -v most="$STOP_SECONDS" 'BEGIN { exit !(took <= most) }' ||
    fail "$log: the part took $took s to stop after SIGTERM"
}

# Task 3 of a second run cancelled while it draws: its files end whole, the join refuses it in one
# line, the join job never runs, and the other seven parts are all there; the document's way of
# capturing the part again then joins.
check_cancel() {
  local farm=$WORK/cancel i
  write_script "$farm" "$SMALL --from 1200 --to 2800"
  submit_block "$farm" 2
  wait_for 120 "task 3 did not start drawing" grep -qs 'frame [1-9]' "$farm/capture-3.log"
  local signalled
  signalled=$(date +%s.%N)
  scancel "${ARRAY}_3"
  stopped_in_time "$farm/capture-3.log" "$signalled"
  wait_for 240 "the other tasks of $ARRAY did not end" job_gone "$ARRAY"
  [ "$(job_state "${ARRAY}_3")" = CANCELLED ] || fail "task 3 ended $(job_state "${ARRAY}_3"), not CANCELLED"
  # The controller marks the join at its next look at the queue.
  wait_for 30 "the join job $JOIN is not held as DependencyNeverSatisfied" join_held "$JOIN"
  [ ! -e "$farm/slurm-$JOIN.out" ] || fail "the join job $JOIN ran: $(cat "$farm/slurm-$JOIN.out")"
  stopped_part_is_whole "$farm/show.part-3-of-8.manifest"
  for i in 1 2 4 5 6 7 8; do
    local m=$farm/show.part-$i-of-8.manifest range
    range=$(manifest_value "$m" frames)
    [ "$(manifest_value "$m" written)" = $((${range#* } - ${range% *} + 1)) ] || fail "$m: part $i is not complete"
  done
  join_refuses "part 3 of 8 is not complete" \
    "$BUILD/tools/join/sarvelin-join" "$farm/show.mp4" "$farm"/show.part-*-of-8.manifest
  echo "test-slurm: a cancelled task stops with its files whole, the join refuses it, the join job waits for good"
  scancel "$JOIN"
  submit_block "$farm" 3
  wait_for 120 "the join job $JOIN after part 3 again did not end" job_ended "$JOIN"
  [ "$(job_state "$JOIN")" = COMPLETED ] || fail "the join after part 3 again ended $(job_state "$JOIN"): $(cat "$farm"/slurm-"$JOIN".out)"
  [ "$(frame_hashes "$farm/show.mp4" | wc -l)" -eq 2400 ] || fail "$farm/show.mp4 does not have the run's 2400 pictures"
  echo "test-slurm: part 3 captured again joins with the seven kept"
}

# One task past --time (a minute, Slurm's least; Slurm looks every 30 s): its SIGTERM stops the
# part the same way, before the SIGKILL that follows it after KillWait. A run of one part
# (appended "--part auto/1"), so that the join has it alone.
check_time_limit() {
  local farm=$WORK/timeout
  write_script "$farm" "$SMALL --size 640x480 --fps 60 --from 0 --part auto/1"
  local job
  job=$(cd "$farm" && sbatch --parsable --array=1 --time=1 capture.sbatch)
  wait_for 150 "task ${job}_1 did not reach its time limit" job_ended "${job}_1"
  [ "$(job_state "${job}_1")" = TIMEOUT ] || fail "the task ended $(job_state "${job}_1"), not TIMEOUT"
  # Slurm says TIMEOUT as it signals; the part then finishes its files.
  wait_for $((STOP_SECONDS * 2)) "the timed-out part did not stop on SIGTERM" \
    grep -qs 'stopped by SIGTERM' "$farm/capture-1.log"
  stopped_part_is_whole "$farm/show.part-1-of-1.manifest"
  join_refuses "part 1 of 1 is not complete" \
    "$BUILD/tools/join/sarvelin-join" "$farm/show.mp4" "$farm/show.part-1-of-1.manifest"
  echo "test-slurm: a task past its time limit stops on SIGTERM with its files whole, the join refuses it"
}

make_work_folder
start_munge
write_config
start_slurm
check_recipe
check_cancel
check_time_limit
echo "test-slurm: passed"
