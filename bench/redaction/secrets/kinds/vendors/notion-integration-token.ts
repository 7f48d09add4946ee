export const client = createClient({
  credential: 'secret_UCQ0QvyBelKAhp1WxXJ0N6ovhe0vDtmWtlHgsVEIR7N',
});
