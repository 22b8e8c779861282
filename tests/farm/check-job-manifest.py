#!/usr/bin/python3
"""The Kubernetes Job of docs/farm.md, checked offline against the Job schema.

There is no cluster here, so `kubectl apply --dry-run` cannot look the kind up. The schema is
that of the Kubernetes API's Python models (Debian's python3-kubernetes): every field must be one
the model has, of its type, and every field the model requires must be there. Then what the API
server itself would refuse of a Job (an Indexed Job without completions, a restart policy other
than Never or OnFailure) and what the capture needs of it (--part auto/N with N the completions).

Usage: check-job-manifest.py DOC. With --self-test, also checks that broken copies of the
document's manifest (a table of faults) are refused, each with the fault named.
"""
import copy
import re
import sys

import yaml
from kubernetes import client


class Refused(Exception):
    pass


def manifest_text(doc):
    """The ```yaml block under the document's "## Kubernetes" heading."""
    inside = False
    block = None
    for line in open(doc, encoding="utf-8").read().splitlines():
        if line.startswith("## "):
            inside = line == "## Kubernetes"
        elif inside and block is None and line == "```yaml":
            block = []
        elif block is not None and line == "```":
            return "\n".join(block)
        elif block is not None:
            block.append(line)
    raise Refused(f'{doc} has no yaml block under "## Kubernetes"')


def check_type(value, kind, path):
    """value against an openapi type of the models: int, str, bool, object, list[T], dict(str, T), or a model."""
    if kind == "object":
        return
    if kind.startswith("list["):
        if not isinstance(value, list):
            raise Refused(f"{path}: a list expected, not {value!r}")
        for i, item in enumerate(value):
            check_type(item, kind[5:-1], f"{path}[{i}]")
        return
    if kind.startswith("dict("):
        if not isinstance(value, dict):
            raise Refused(f"{path}: a map expected, not {value!r}")
        inner = kind[kind.index(",") + 1:-1].strip()
        for key, item in value.items():
            check_type(item, inner, f"{path}.{key}")
        return
    plain = {"int": int, "str": str, "bool": bool, "float": (int, float), "datetime": str}
    if kind in plain:
        if isinstance(value, bool) and kind != "bool" or not isinstance(value, plain[kind]):
            raise Refused(f"{path}: {kind} expected, not {value!r}")
        return
    check_model(value, getattr(client, kind), path)


def check_model(value, model, path):
    """Every field of value is one of model's, of its type."""
    if not isinstance(value, dict):
        raise Refused(f"{path}: a {model.__name__} expected, not {value!r}")
    by_key = {key: name for name, key in model.attribute_map.items()}
    for key, item in value.items():
        if key not in by_key:
            raise Refused(f"{path}.{key}: not a field of {model.__name__}")
        check_type(item, model.openapi_types[by_key[key]], f"{path}.{key}")


def check_job(job):
    if job.get("apiVersion") != "batch/v1" or job.get("kind") != "Job":
        raise Refused(f"a batch/v1 Job expected, not {job.get('apiVersion')} {job.get('kind')}")
    check_model(job, client.V1Job, "Job")
    # The models' constructors refuse a required field that is missing.
    try:
        client.ApiClient().deserialize(FakeResponse(job), "V1Job")
    except ValueError as error:
        raise Refused(f"Job: {error}")
    spec = job["spec"]
    if spec.get("completionMode") == "Indexed" and not isinstance(spec.get("completions"), int):
        raise Refused("Job.spec.completions: an Indexed Job needs its number of completions")
    pod = spec["template"]["spec"]
    if pod.get("restartPolicy") not in ("Never", "OnFailure"):
        raise Refused("Job.spec.template.spec.restartPolicy: a Job's pods restart Never or OnFailure")
    for container in pod["containers"]:
        line = " ".join(container.get("command", []) + container.get("args", []))
        part = re.search(r"--part auto/(\d+)", line)
        if not part:
            raise Refused(f"container {container['name']}: the capture has no --part auto/N")
        if int(part.group(1)) != spec.get("completions"):
            raise Refused(f"container {container['name']}: --part auto/{part.group(1)} but "
                          f"{spec.get('completions')} completions")


class FakeResponse:
    """What ApiClient.deserialize reads: a response's JSON text."""
    def __init__(self, body):
        import json
        self.data = json.dumps(body)


def broken_copies(job):
    """(what is broken, the broken copy, what the refusal names) for the self-test."""
    def changed(change):
        broken = copy.deepcopy(job)
        change(broken)
        return broken
    pod = lambda j: j["spec"]["template"]["spec"]
    return [
        ("a misspelt field", changed(lambda j: j["spec"].update(completionsMode="Indexed")), "completionsMode"),
        ("a number as text", changed(lambda j: j["spec"].update(completions="8")), "int expected"),
        ("env as a map", changed(lambda j: pod(j)["containers"][0].update(env={"A": "b"})), "a list expected"),
        ("no containers", changed(lambda j: pod(j).pop("containers")), "containers"),
        ("a container without a name", changed(lambda j: pod(j)["containers"][0].pop("name")), "name"),
        ("restart Always", changed(lambda j: pod(j).update(restartPolicy="Always")), "restartPolicy"),
        ("Indexed without completions", changed(lambda j: j["spec"].pop("completions")), "completions"),
        ("parts not the completions", changed(lambda j: j["spec"].update(completions=4)), "auto/8"),
    ]


def main():
    args = [a for a in sys.argv[1:] if a != "--self-test"]
    if len(args) != 1:
        raise Refused("usage: check-job-manifest.py [--self-test] DOC")
    job = yaml.safe_load(manifest_text(args[0]))
    check_job(job)
    print("check-job-manifest: the Job of docs/farm.md is a valid batch/v1 Job")
    if "--self-test" in sys.argv:
        for what, broken, named in broken_copies(job):
            try:
                check_job(broken)
            except Refused as refusal:
                if named not in str(refusal):
                    raise Refused(f"{what}: refused as \"{refusal}\", which does not name {named}")
                continue
            raise Refused(f"{what}: not refused")
        print(f"check-job-manifest: {len(broken_copies(job))} broken copies refused")


if __name__ == "__main__":
    try:
        main()
    except (Refused, OSError, yaml.YAMLError) as error:
        print(f"check-job-manifest: {error}", file=sys.stderr)
        sys.exit(1)
