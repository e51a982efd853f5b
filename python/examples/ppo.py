"""PPO with a clipped objective and GAE on ovu.VecEnv, in one file and NumPy only: a Gaussian
policy and a value function, each a small tanh network with its gradients written out by hand,
trained with Adam. The environment is used through its Gymnasium vector interface alone
(single_observation_space, single_action_space, reset, step, infos["episode"]).

    python3 python/examples/ppo.py --seconds 180 --out ppo_policy.npz

Every update prints one line of the learning curve: steps so far, the mean return and length
of the episodes that ended since the last line, how many of them the learner scored in, and
steps per second.
"""

import argparse
import os
import time

# The environment's threads do the stepping; NumPy's own threads would only contend with them
# for the same cores in such small products.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import numpy as np  # noqa: E402  (after the thread setting, which it reads when loaded)

import ovu  # noqa: E402

# Nudges towards the ball and of the ball towards the goal, so that a policy that comes close
# to scoring learns from it; a goal (+1) outweighs a whole episode of them.
SHAPING = {"car_to_ball": 0.003, "ball_to_goal": 0.006, "touch": 0.05}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--seconds", type=float, default=180.0, help="training time (wall clock)")
    p.add_argument("--total-timesteps", type=int, default=10_000_000)
    p.add_argument("--num-envs", type=int, default=32)
    p.add_argument("--num-steps", type=int, default=128, help="steps per environment per update")
    p.add_argument("--opponent", default="idle", choices=["idle", "random", "bot"])
    p.add_argument("--episode-seconds", type=float, default=15.0, help="longest episode, seconds of play")
    p.add_argument("--tick-skip", type=int, default=4)
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--learning-rate", type=float, default=3e-4)
    p.add_argument("--gamma", type=float, default=0.99)
    p.add_argument("--gae-lambda", type=float, default=0.95)
    p.add_argument("--num-minibatches", type=int, default=4)
    p.add_argument("--update-epochs", type=int, default=4)
    p.add_argument("--clip-coef", type=float, default=0.2)
    p.add_argument("--ent-coef", type=float, default=0.0)
    p.add_argument("--vf-coef", type=float, default=0.5)
    p.add_argument("--max-grad-norm", type=float, default=0.5)
    p.add_argument("--hidden", type=int, default=64)
    p.add_argument("--out", default=None, help="where to save the trained weights (.npz)")
    return p.parse_args()


class Mlp:
    """x -> tanh -> tanh -> linear, with the forward pass's values kept for backward()."""

    def __init__(self, rng, sizes, last_scale):
        self.params = []
        for k, (n_in, n_out) in enumerate(zip(sizes[:-1], sizes[1:])):
            scale = last_scale if k == len(sizes) - 2 else np.sqrt(2.0)
            w = np.linalg.qr(rng.standard_normal((max(n_in, n_out), min(n_in, n_out))))[0]
            w = (w if n_in >= n_out else w.T)[:n_in, :n_out] * scale  # orthogonal, as CleanRL's
            self.params += [w.astype(np.float64), np.zeros(n_out)]

    def forward(self, x):
        self.inputs = []
        for k in range(0, len(self.params), 2):
            self.inputs.append(x)
            x = x @ self.params[k] + self.params[k + 1]
            if k < len(self.params) - 2:
                x = np.tanh(x)
        return x

    def backward(self, grad):
        grads = [None] * len(self.params)
        for k in range(len(self.params) - 2, -1, -2):
            x = self.inputs[k // 2]
            grads[k], grads[k + 1] = x.T @ grad, grad.sum(axis=0)
            if k > 0:
                grad = (grad @ self.params[k].T) * (1.0 - x * x)  # x is the tanh of the layer below
        return grads


class Adam:
    def __init__(self, params, lr):
        self.params, self.lr, self.t = params, lr, 0
        self.m = [np.zeros_like(p) for p in params]
        self.v = [np.zeros_like(p) for p in params]

    def step(self, grads, lr):
        self.t += 1
        for p, g, m, v in zip(self.params, grads, self.m, self.v):
            m *= 0.9
            m += 0.1 * g
            v *= 0.999
            v += 0.001 * g * g
            p -= lr * (m / (1 - 0.9 ** self.t)) / (np.sqrt(v / (1 - 0.999 ** self.t)) + 1e-5)


def log_prob(actions, mean, logstd):
    return (-0.5 * ((actions - mean) / np.exp(logstd)) ** 2 - logstd - 0.5 * np.log(2 * np.pi)).sum(axis=1)


def main():
    args = parse_args()
    rng = np.random.default_rng(args.seed)
    envs = ovu.VecEnv(args.num_envs, opponent=args.opponent, tick_skip=args.tick_skip,
                      minutes=args.episode_seconds / 60.0, seed=args.seed, threads=args.threads,
                      reward_weights=SHAPING)
    obs_size = envs.single_observation_space.shape[0]
    act_size = envs.single_action_space.shape[0]
    low, high = envs.single_action_space.low, envs.single_action_space.high
    rows = envs.num_agents

    actor = Mlp(rng, [obs_size, args.hidden, args.hidden, act_size], 0.01)
    critic = Mlp(rng, [obs_size, args.hidden, args.hidden, 1], 1.0)
    logstd = np.zeros((1, act_size))
    params = actor.params + critic.params + [logstd]
    optimizer = Adam(params, args.learning_rate)

    batch = rows * args.num_steps
    minibatch = batch // args.num_minibatches
    buf_obs = np.zeros((args.num_steps, rows, obs_size))
    buf_act = np.zeros((args.num_steps, rows, act_size))
    buf_logp, buf_rew, buf_val, buf_done = (np.zeros((args.num_steps, rows)) for _ in range(4))

    next_obs, _ = envs.reset(seed=args.seed)
    next_done = np.zeros(rows)
    steps, start = 0, time.time()
    returns, lengths, goals = [], [], 0
    print(f"{'steps':>9} {'episodes':>8} {'return':>8} {'length':>7} {'scored':>7} {'steps/s':>8}", flush=True)
    update = 0
    while steps < args.total_timesteps and time.time() - start < args.seconds:
        update += 1
        lr = args.learning_rate * max(0.05, 1.0 - (time.time() - start) / args.seconds)
        for t in range(args.num_steps):
            buf_obs[t], buf_done[t] = next_obs, next_done
            mean = actor.forward(next_obs)
            action = mean + np.exp(logstd) * rng.standard_normal(mean.shape)
            buf_act[t] = action
            buf_logp[t] = log_prob(action, mean, logstd)
            buf_val[t] = critic.forward(next_obs)[:, 0]
            next_obs, reward, terminated, truncated, infos = envs.step(np.clip(action, low, high))
            buf_rew[t] = reward
            # After an episode ends the next step only starts the next one (next-step autoreset):
            # that step's reward and observation belong to no episode, and bootstrapping stops.
            next_done = (terminated | truncated).astype(np.float64)
            steps += rows
            if "_episode" in infos:
                ended = infos["_episode"]
                returns += list(infos["episode"]["r"][ended])
                lengths += list(infos["episode"]["l"][ended])
                goals += int((terminated & (reward > 0.5))[ended].sum())

        # Generalised advantage estimates; a step that followed an ended episode is masked out.
        next_value = critic.forward(next_obs)[:, 0]
        adv = np.zeros_like(buf_rew)
        last = 0.0
        for t in reversed(range(args.num_steps)):
            value_after = next_value if t == args.num_steps - 1 else buf_val[t + 1]
            done_after = next_done if t == args.num_steps - 1 else buf_done[t + 1]
            delta = buf_rew[t] + args.gamma * value_after * (1.0 - done_after) - buf_val[t]
            last = delta + args.gamma * args.gae_lambda * (1.0 - done_after) * last
            last = np.where(buf_done[t] > 0, 0.0, last)  # the autoreset step itself
            adv[t] = last
        ret = adv + buf_val
        valid = (buf_done == 0).reshape(-1)

        b_obs, b_act = buf_obs.reshape(batch, obs_size)[valid], buf_act.reshape(batch, act_size)[valid]
        b_logp, b_adv, b_ret = buf_logp.reshape(-1)[valid], adv.reshape(-1)[valid], ret.reshape(-1)[valid]
        n = len(b_obs)
        for _ in range(args.update_epochs):
            order = rng.permutation(n)
            for first in range(0, n, minibatch):
                idx = order[first:first + minibatch]
                m = len(idx)
                a = b_adv[idx]
                a = (a - a.mean()) / (a.std() + 1e-8)
                mean = actor.forward(b_obs[idx])
                std = np.exp(logstd)
                ratio = np.exp(log_prob(b_act[idx], mean, logstd) - b_logp[idx])
                # d(policy loss)/d(log prob): only where the unclipped term is the larger loss.
                unclipped = -a * ratio >= -a * np.clip(ratio, 1 - args.clip_coef, 1 + args.clip_coef)
                d_logp = np.where(unclipped, -a * ratio, 0.0) / m
                z = (b_act[idx] - mean) / std
                g_mean = d_logp[:, None] * z / std
                g_logstd = (d_logp[:, None] * (z * z - 1.0)).sum(axis=0, keepdims=True) - args.ent_coef
                g_actor = actor.backward(g_mean)
                value = critic.forward(b_obs[idx])[:, 0]
                g_critic = critic.backward((args.vf_coef * (value - b_ret[idx]) / m)[:, None])
                grads = g_actor + g_critic + [g_logstd]
                norm = np.sqrt(sum((g * g).sum() for g in grads))
                if norm > args.max_grad_norm:
                    grads = [g * (args.max_grad_norm / norm) for g in grads]
                optimizer.step(grads, lr)

        if returns:
            print(f"{steps:9d} {len(returns):8d} {np.mean(returns):8.3f} {np.mean(lengths):7.1f} "
                  f"{goals:3d}/{len(returns):<3d} {steps / (time.time() - start):8.0f}", flush=True)
            returns, lengths, goals = [], [], 0
    envs.close()
    if args.out:
        np.savez(args.out, *actor.params, logstd=logstd)
        print(f"saved the policy to {args.out}")


if __name__ == "__main__":
    main()
